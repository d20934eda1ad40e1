#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/TextureGen.h"
#include "platform/uikit/UI.h"

namespace eng {

struct GlyphQuad {
    Rect screen;
    Vec2 uv0, uv1;
};

/// A TrueType face baked once into a coverage atlas (Latin, Latin-1, Latin Extended-A, Cyrillic,
/// punctuation).
class Font {
public:
    Font();
    ~Font();
    /// Bakes `ttfPath` at `bakePixels` high. False (and the font stays empty) when the file is unusable.
    bool Load(const std::string& ttfPath, float bakePixels = 40);
    bool loaded() const { return !atlas_.rgba.empty(); }
    /// Coverage in the red channel.
    const Pixels& atlas() const { return atlas_; }

    /// The quads of `text` (UTF-8) at `pixelSize`, wrapped at word boundaries to the box's width, lines
    /// aligned as asked and the block centred vertically in the box. Unknown characters show as '?'.
    std::vector<GlyphQuad> Layout(const std::string& text, const Rect& box, float pixelSize,
                                  Label::Align align) const;
    /// The advance width of one line of `text` at `pixelSize`.
    float Measure(const std::string& text, float pixelSize) const;
    /// The DejaVu Sans face the game uses, or the empty string when it is not installed.
    static std::string DefaultPath();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Pixels atlas_;
};

/// UTF-8 to code points; a broken sequence gives U+FFFD and resynchronises.
std::vector<uint32_t> DecodeUtf8(const std::string& s);

}  // namespace eng
