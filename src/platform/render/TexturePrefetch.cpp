/*
 * Finds the textures a scene file asks for and paints textures on a background thread before they
 * are needed. CollectRenderers walks the scene's JSON and yields unique keys of the kind Start
 * takes; Take and TakeReady move finished pictures out to the caller. The mutex guards the queued
 * and ready collections, which the worker and the callers share. A key leaves the queue when it is
 * claimed, and the worker drops a picture whose key is no longer queued.
 */
#include "platform/render/TexturePrefetch.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/PropLibrary.h"

namespace eng {

namespace {

void CollectRenderers(const nlohmann::json& j, const PropLibrary& props, const TextureLibrary& recipes,
                      std::set<TextureKey>& seen, std::vector<TextureKey>& out) {
    // Keeps the first occurrence of each name and seed pair, so the output follows the walk
    // without repeats.
    auto add = [&](const std::string& texture, int seed) {
        if (texture.empty() || !recipes.Find(texture)) return;
        if (seen.insert({texture, seed}).second) out.emplace_back(texture, seed);
    };
    if (j.is_array()) {
        for (const auto& e : j) CollectRenderers(e, props, recipes, seen, out);
        return;
    }
    if (!j.is_object()) return;
    if (j.value("type", std::string()) == "MeshRenderer") {
        std::string texture;
        int seed = 0;
        if (auto m = j.find("material"); m != j.end() && m->is_object()) {
            if (auto t = m->find("texture"); t != m->end() && t->is_string()) texture = t->get<std::string>();
            if (auto s = m->find("seed"); s != m->end() && s->is_number_integer()) seed = s->get<int>();
        }
        const auto shape = j.find("shape");
        const PropDef* prop =
            shape != j.end() && shape->is_string() ? props.Find(shape->get<std::string>()) : nullptr;
        if (!prop) {
            add(texture, seed);
        } else {
            // A part overrides texture and seed separately: with material "wood" and seed 3, a
            // part that sets only seed 7 asks for "wood" with 7.
            for (const PropPart& p : prop->parts) add(p.texture.value_or(texture), p.seed.value_or(seed));
        }
        return;
    }
    for (const auto& [k, v] : j.items()) CollectRenderers(v, props, recipes, seen, out);
}

}  // namespace

std::vector<TextureKey> TexturesOfSceneFile(const std::string& path, const PropLibrary& props,
                                            const TextureLibrary& recipes) {
    std::ifstream in(path);
    if (!in) return {};
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    std::set<TextureKey> seen;
    std::vector<TextureKey> out;
    if (!j.is_discarded()) CollectRenderers(j, props, recipes, seen, out);
    return out;
}

TexturePrefetch::~TexturePrefetch() {
    worker_ = {};  // stops and joins before the maps go
}

void TexturePrefetch::Start(std::vector<TextureKey> keys, const TextureLibrary& recipes) {
    worker_ = {};
    {
        std::lock_guard lock(mutex_);
        // Filled before the thread starts, because the worker skips a key that is not queued.
        queued_.insert(keys.begin(), keys.end());
    }
    worker_ = std::jthread([this, keys = std::move(keys), &recipes](std::stop_token stop) {
        for (const TextureKey& k : keys) {
            if (stop.stop_requested()) break;
            {
                std::lock_guard lock(mutex_);
                if (!queued_.count(k) || ready_.count(k)) continue;
            }
            const TextureRecipe* r = recipes.Find(k.first);
            // Painted without the lock, so callers of Take don't wait for a picture in progress.
            Pixels px = r ? GenerateTexture(*r, k.second) : Pixels{};
            std::lock_guard lock(mutex_);
            // Checked again because Take may have left this key to its caller during the painting;
            // the late picture is then dropped.
            if (queued_.count(k)) ready_[k] = std::move(px);
        }
    });
}

bool TexturePrefetch::Take(const TextureKey& key, Pixels& out) {
    std::lock_guard lock(mutex_);
    auto it = ready_.find(key);
    // Not painted yet: the asker paints it now rather than wait behind the rest of the queue.
    if (it == ready_.end()) {
        queued_.erase(key);
        return false;
    }
    out = std::move(it->second);
    ready_.erase(it);
    queued_.erase(key);
    return true;
}

bool TexturePrefetch::TakeReady(TextureKey& key, Pixels& out) {
    std::lock_guard lock(mutex_);
    if (ready_.empty()) return false;
    auto it = ready_.begin();
    key = it->first;
    out = std::move(it->second);
    // Comes before the erase below, which invalidates `it` and its key.
    queued_.erase(it->first);
    ready_.erase(it);
    return true;
}

}  // namespace eng
