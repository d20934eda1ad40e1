/*
 * Builds one JSON snapshot of the engine: the clocks first, then a walk from scene to object to
 * component, then the preferences. DumpState gathers the tree from a const engine, and DumpText
 * turns that same tree into text. Each inner array is completed before it is moved into its
 * parent.
 */
#include "runner/StateDump.h"

#include <nlohmann/json.hpp>

#include "platform/core/Codecs.h"
#include "platform/core/JsonWrite.h"
#include "platform/engine/Engine.h"

namespace runner {

using eng::Codec;
using eng::Engine;
using eng::GameObject;
using eng::json;
using eng::Scene;
using eng::Vec3;

nlohmann::json DumpState(const Engine& engine) {
    json out;
    out["time"] = engine.time.time;
    out["unscaledTime"] = engine.time.unscaledTime;
    out["frame"] = engine.time.frameCount;
    out["timeScale"] = engine.time.timeScale;
    json scenes = json::array();
    for (Scene* s : engine.scenes()) {
        json objs = json::array();
        for (GameObject* o : s->Objects()) {
            json jo;
            jo["path"] = o->Path();
            jo["active"] = o->activeSelf();
            jo["activeInHierarchy"] = o->activeInHierarchy();
            jo["tag"] = o->tag();
            jo["layer"] = o->layer();
            jo["position"] = Codec<Vec3>::Write(o->transform.position());
            jo["rotation"] = Codec<Vec3>::Write(o->transform.eulerAngles());
            jo["scale"] = Codec<Vec3>::Write(o->transform.lossyScale());
            json comps = json::array();
            for (auto& c : o->components()) {
                // Dead and undescribed components are left out, so a position in this list need
                // not match the position in the object's own.
                if (!c->IsAlive() || !c->described()) continue;
                json jc;
                jc["type"] = c->type().name;
                jc["enabled"] = c->enabled();
                // The type's own cast turns the base pointer into the one its Dump takes, so both
                // must come from the same type().
                jc["fields"] = c->type().Dump(c->type().cast(c.get()));
                comps.push_back(std::move(jc));
            }
            jo["components"] = std::move(comps);
            objs.push_back(std::move(jo));
        }
        scenes.push_back(
            {{"name", s->name()}, {"buildIndex", s->buildIndex()}, {"objects", std::move(objs)}});
    }
    out["scenes"] = std::move(scenes);
    out["prefs"] = engine.prefs.ToJson();
    return out;
}

std::string DumpText(const Engine& engine) {
    // The json library's own dump() throws by default on text that is not UTF-8.
    return eng::WriteJson(DumpState(engine));
}

}  // namespace runner
