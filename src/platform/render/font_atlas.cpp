#include "platform/render/font_atlas.h"

#include <fstream>
#include <iterator>

#include "stb_truetype.h"

namespace gw {

namespace {
const stbtt_fontinfo* fontInfo(const std::vector<unsigned char>& storage) {
    return reinterpret_cast<const stbtt_fontinfo*>(storage.data());
}
} // namespace

bool FontAtlas::load(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "font " + file.string() + " not found (install the package fonts-dejavu-core)";
        return false;
    }
    file_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    info_.assign(sizeof(stbtt_fontinfo), 0);
    auto* info = reinterpret_cast<stbtt_fontinfo*>(info_.data());
    if (!stbtt_InitFont(info, file_.data(), stbtt_GetFontOffsetForIndex(file_.data(), 0))) {
        if (error) *error = "font " + file.string() + " is not a TrueType font";
        return false;
    }
    scale_ = stbtt_ScaleForPixelHeight(info, kBasePixels);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(info, &asc, &desc, &gap);
    ascent_ = asc * scale_;
    descent_ = desc * scale_;
    lineGap_ = gap * scale_;

    pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
    int penX = 1, penY = 1, rowHeight = 0;
    auto bake = [&](char32_t cp) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
        GlyphInfo g{};
        g.advance = adv * scale_;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* sdf = stbtt_GetCodepointSDF(info, scale_, static_cast<int>(cp), kPadding, 128,
                                                   128.f / kPadding, &w, &h, &xoff, &yoff);
        if (sdf) {
            if (penX + w + 1 > kAtlasSize) { penX = 1; penY += rowHeight + 1; rowHeight = 0; }
            if (penY + h + 1 > kAtlasSize) { stbtt_FreeSDF(sdf, nullptr); return; }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    pixels_[static_cast<size_t>(penY + y) * kAtlasSize + static_cast<size_t>(penX + x)] = sdf[y * w + x];
            stbtt_FreeSDF(sdf, nullptr);
            g.u0 = static_cast<float>(penX) / kAtlasSize;
            g.v0 = static_cast<float>(penY) / kAtlasSize;
            g.u1 = static_cast<float>(penX + w) / kAtlasSize;
            g.v1 = static_cast<float>(penY + h) / kAtlasSize;
            g.x0 = static_cast<float>(xoff);
            g.y0 = static_cast<float>(yoff);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
            penX += w + 1;
            if (h > rowHeight) rowHeight = h;
        }
        glyphs_[cp] = g;
    };
    for (char32_t cp = 32; cp < 127; ++cp) bake(cp);
    for (char32_t cp = 160; cp < 384; ++cp)
        if (stbtt_FindGlyphIndex(info, static_cast<int>(cp))) bake(cp);
    for (char32_t cp : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026', U'\u20AC',
                        U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\u2713', U'\u2715'})
        if (stbtt_FindGlyphIndex(info, static_cast<int>(cp))) bake(cp);
    return true;
}

const GlyphInfo* FontAtlas::glyph(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(U'?');
    return it == glyphs_.end() ? nullptr : &it->second;
}

float FontAtlas::kerning(char32_t a, char32_t b) const {
    if (info_.empty()) return 0;
    return stbtt_GetCodepointKernAdvance(fontInfo(info_), static_cast<int>(a), static_cast<int>(b)) * scale_;
}

} // namespace gw
