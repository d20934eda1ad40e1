/*
 * Bakes a TrueType face into one atlas and lays out UTF-8 text as textured quads. Load rasterises
 * the character ranges and keeps the metrics of their glyphs at the baked size. Measure and Layout
 * decode the text with DecodeUtf8 and scale those metrics by the wanted size over the baked one,
 * so a single bake serves different text sizes. Layout returns nothing until an atlas has been
 * made.
 */
#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace eng {

namespace {

// A run of consecutive code points: {32, 95} covers 32 to 126.
struct Range {
    int first, count;
};
// ASCII, Latin-1 and its extensions, Cyrillic, punctuation, and the arrows and note of the captions.
constexpr Range kRanges[] = {{32, 95}, {160, 224}, {0x400, 96}, {0x2010, 24}, {0x2190, 4}, {0x266A, 1}};
constexpr int kAtlas = 1024;

}  // namespace

struct Font::Impl {
    float bakePixels = 40;
    // Both are in pixels at the baked size. lineGap is the whole distance from one baseline to the
    // next, not just the face's extra gap.
    float ascent = 0, lineGap = 0;
    std::map<uint32_t, stbtt_packedchar> glyphs;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::string Font::DefaultPath() {
    for (const char* p :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
        if (std::filesystem::exists(p)) return p;
    return {};
}

bool Font::Load(const std::string& ttfPath, float bakePixels) {
    std::ifstream in(ttfPath, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The font info points into the bytes of ttf, so that buffer has to stay alive and unmoved
    // until the last stbtt call below.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;
    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlas) * kAtlas);
    stbtt_pack_context pc;
    // The one-pixel padding keeps neighbouring glyphs from bleeding into each other when the atlas
    // is filtered.
    if (!stbtt_PackBegin(&pc, coverage.data(), kAtlas, kAtlas, 0, 1, nullptr)) return false;
    stbtt_PackSetOversampling(&pc, 1, 1);
    impl_->glyphs.clear();
    for (const Range& r : kRanges) {
        std::vector<stbtt_packedchar> chars(static_cast<size_t>(r.count));
        // A range that does not pack in full is left out as a whole, and its characters then show
        // as '?'.
        if (!stbtt_PackFontRange(&pc, ttf.data(), 0, bakePixels, r.first, r.count, chars.data())) continue;
        for (int i = 0; i < r.count; ++i)
            impl_->glyphs[static_cast<uint32_t>(r.first + i)] = chars[static_cast<size_t>(i)];
    }
    stbtt_PackEnd(&pc);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixels);
    impl_->bakePixels = bakePixels;
    impl_->ascent = ascent * scale;
    // The descent is negative below the baseline, so subtracting it adds height. With ascent 800,
    // descent -200, gap 50 and a bake of 40 pixels, the scale is 0.04, the ascent 32 and the line
    // distance 42.
    impl_->lineGap = (ascent - descent + gap) * scale;
    atlas_.width = atlas_.height = kAtlas;
    atlas_.rgba.assign(coverage.size() * 4, 255);
    for (size_t i = 0; i < coverage.size(); ++i) atlas_.rgba[i * 4] = coverage[i];
    return !impl_->glyphs.empty();
}

std::vector<uint32_t> DecodeUtf8(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The number of continuation bytes the lead byte promises, or -1 for a byte that cannot
        // start a sequence.
        const int n = c < 0x80             ? 0
                      : (c & 0xE0) == 0xC0 ? 1
                      : (c & 0xF0) == 0xE0 ? 2
                      : (c & 0xF8) == 0xF0 ? 3
                                           : -1;
        // A sequence cut off by the end of the string counts as broken, which also keeps the loop
        // below in bounds.
        bool ok = n >= 0 && i + static_cast<size_t>(n) < s.size();
        // The shifted mask strips the length bits from the lead byte. For C3 A9, n is 1 and the
        // mask 0x1F, leaving 3; the next byte then makes it 0xE9.
        uint32_t cp = n <= 0 ? c : (c & (0x3Fu >> n));
        for (int k = 1; ok && k <= n; ++k) {
            const auto b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((b & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (b & 0x3Fu);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only one byte is skipped, so a valid character right after a broken lead survives:
            // E2 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(n) + 1;
    }
    return out;
}

float Font::Measure(const std::string& text, float pixelSize) const {
    const float k = pixelSize / impl_->bakePixels;
    float w = 0;
    for (uint32_t cp : DecodeUtf8(text)) {
        auto it = impl_->glyphs.find(cp);
        if (it == impl_->glyphs.end()) it = impl_->glyphs.find('?');
        if (it != impl_->glyphs.end()) w += it->second.xadvance * k;
    }
    return w;
}

std::vector<GlyphQuad> Font::Layout(const std::string& text, const Rect& box, float pixelSize,
                                    Label::Align align) const {
    std::vector<GlyphQuad> out;
    if (!loaded() || pixelSize <= 0) return out;
    const float k = pixelSize / impl_->bakePixels;
    auto glyph = [&](uint32_t cp) -> const stbtt_packedchar* {
        auto it = impl_->glyphs.find(cp);
        if (it == impl_->glyphs.end()) it = impl_->glyphs.find('?');
        return it == impl_->glyphs.end() ? nullptr : &it->second;
    };
    auto advance = [&](uint32_t cp) {
        const stbtt_packedchar* g = glyph(cp);
        return g ? g->xadvance * k : 0.0f;
    };
    // Break into lines: explicit newlines, then words that would overflow the box.
    std::vector<std::vector<uint32_t>> lines(1);
    // Runs in step with lines, trailing spaces included. Starting with one empty line keeps back()
    // valid.
    std::vector<float> widths(1, 0);
    const std::vector<uint32_t> cps = DecodeUtf8(text);
    for (size_t i = 0; i < cps.size();) {
        if (cps[i] == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            ++i;
            continue;
        }
        // Each pass takes the word from i up to j and at most one space after it; in a run of
        // spaces the word is empty.
        size_t j = i;
        float wordW = 0;
        while (j < cps.size() && cps[j] != ' ' && cps[j] != '\n') wordW += advance(cps[j++]);
        const float spaceW = (j < cps.size() && cps[j] == ' ') ? advance(' ') : 0;
        // A word wider than the box goes on a line of its own and overflows rather than being
        // split. The spaces before a break are removed along with their width.
        if (!lines.back().empty() && widths.back() + wordW > box.w) {
            while (!lines.back().empty() && lines.back().back() == ' ') {
                lines.back().pop_back();
                widths.back() -= advance(' ');
            }
            lines.emplace_back();
            widths.push_back(0);
        }
        lines.back().insert(lines.back().end(), cps.begin() + static_cast<long>(i),
                            cps.begin() + static_cast<long>(j));
        widths.back() += wordW;
        if (spaceW > 0) {
            lines.back().push_back(' ');
            widths.back() += spaceW;
            ++j;
        }
        i = j;
    }
    const float lineH = impl_->lineGap * k;
    // y is the baseline of the first line, not its top. Three lines of 20 in a box of 100 start 20
    // below its top, plus the ascent; a block too tall for the box overflows equally above and
    // below.
    float y = box.y + (box.h - lineH * lines.size()) / 2 + impl_->ascent * k;
    for (size_t l = 0; l < lines.size(); ++l) {
        float w = widths[l];
        // Lines ended by a newline or by the end of the text can still carry trailing spaces,
        // which must not shift right-aligned or centred text.
        for (size_t e = lines[l].size(); e > 0 && lines[l][e - 1] == ' '; --e) w -= advance(' ');
        float x = align == Label::Align::Left    ? box.x
                  : align == Label::Align::Right ? box.x + box.w - w
                                                 : box.x + (box.w - w) / 2;
        for (uint32_t cp : lines[l]) {
            const stbtt_packedchar* g = glyph(cp);
            if (!g) continue;
            // A space moves the pen but needs no quad.
            if (cp != ' ') {
                GlyphQuad q;
                // The offsets are relative to the pen and the baseline with y pointing down, so
                // yoff is negative for the parts above the baseline.
                q.screen = {x + g->xoff * k, y + g->yoff * k, (g->xoff2 - g->xoff) * k,
                            (g->yoff2 - g->yoff) * k};
                q.uv0 = {g->x0 / static_cast<float>(kAtlas), g->y0 / static_cast<float>(kAtlas)};
                q.uv1 = {g->x1 / static_cast<float>(kAtlas), g->y1 / static_cast<float>(kAtlas)};
                out.push_back(q);
            }
            x += g->xadvance * k;
        }
        y += lineH;
    }
    return out;
}

}  // namespace eng
