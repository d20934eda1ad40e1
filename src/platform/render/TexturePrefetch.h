#pragma once
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/render/TextureGen.h"

namespace eng {

class PropLibrary;

/// A generated texture: its recipe's name and seed.
using TextureKey = std::pair<std::string, int>;

/// The textures a scene file's renderers ask for: each MeshRenderer's material (in the templates and the
/// objects alike) and, for a prop, the parts that bring their own texture or seed. Recipes the library does
/// not have are left out. Unreadable files give none.
std::vector<TextureKey> TexturesOfSceneFile(const std::string& path, const PropLibrary& props,
                                            const TextureLibrary& recipes);

/// Paints textures on a worker thread ahead of their first use (behind the loading screen and the menu),
/// so the game's first frame only uploads them.
class TexturePrefetch {
public:
    ~TexturePrefetch();
    /// Starts painting `keys` in order; `recipes` must outlive this object.
    void Start(std::vector<TextureKey> keys, const TextureLibrary& recipes);
    /// The picture for `key` once the worker has painted it; false when it is not painted yet (the worker
    /// then leaves it to the caller), was never queued or was taken already.
    bool Take(const TextureKey& key, Pixels& out);
    /// One finished picture, if any, without waiting.
    bool TakeReady(TextureKey& key, Pixels& out);

private:
    std::mutex mutex_;
    std::set<TextureKey> queued_;  // not taken yet, painted or not
    std::map<TextureKey, Pixels> ready_;
    std::jthread worker_;
};

}  // namespace eng
