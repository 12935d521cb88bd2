/*
 * Packs glyph boxes into a square atlas at load and fills in their distance fields later. load
 * measures and places the glyphs, notes those with a visible box in undrawn_ and gives the ASCII
 * ones to a background task. glyph returns metrics and queues an undrawn glyph in asked_; pixels
 * and takeChangedRows empty that queue through draw, which takes the field from ready_ or computes
 * it on the spot. Text therefore has to be looked up before the atlas is read, or its glyphs are
 * absent from that read. The const methods change mutable members without a lock, so they belong
 * on one thread.
 */
#include "platform/render/font_atlas.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "stb_truetype.h"

namespace gw {

namespace {
const stbtt_fontinfo* fontInfo(const std::vector<unsigned char>& storage) {
    return reinterpret_cast<const stbtt_fontinfo*>(storage.data());
}
} // namespace

// The outline has the value 128 and each pixel of distance changes it by 128 / kPadding, about
// 21.3. A texel 3 pixels outside gets about 64, one 3 pixels inside about 192, and the value
// reaches 0 at 6 pixels outside. It works only on its arguments, so the background task can call
// it.
FontAtlas::Field FontAtlas::fieldOf(const std::vector<unsigned char>& info, float scale, char32_t cp) {
    Field f;
    unsigned char* sdf = stbtt_GetCodepointSDF(fontInfo(info), scale, static_cast<int>(cp), kPadding, 128, 128.f / kPadding,
                                               &f.width, &f.height, nullptr, nullptr);
    if (!sdf) return {};
    f.texels.assign(sdf, sdf + static_cast<size_t>(f.width) * static_cast<size_t>(f.height));
    stbtt_FreeSDF(sdf, nullptr);
    return f;
}

bool FontAtlas::load(const std::filesystem::path& file, std::string* error) {
    ahead_.clear();   // waits for the batches: they read the font being replaced
    ready_.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "font " + file.string() + " not found (install the package fonts-dejavu-core)";
        return false;
    }
    // stb_truetype keeps a pointer to these bytes instead of copying them, so file_ must stay
    // unchanged for as long as info_ is used.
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
    glyphs_.clear();
    undrawn_.clear();
    asked_.clear();
    changedFirst_ = changedEnd_ = 0;
    // Glyphs are laid out in rows from left to right, with one free texel around each box so that
    // neighbours do not touch.
    int penX = 1, penY = 1, rowHeight = 0;
    // The box stb_truetype's distance field has: the glyph's bitmap box grown by the padding.
    auto bake = [&](char32_t cp) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(info, static_cast<int>(cp), &adv, &lsb);
        GlyphInfo g{};
        g.advance = adv * scale_;
        int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(info, stbtt_FindGlyphIndex(info, static_cast<int>(cp)), scale_, scale_, 0.f, 0.f, &ix0, &iy0,
                                        &ix1, &iy1);
        // A glyph without ink, such as the space, keeps only its advance: it takes no room and
        // never enters undrawn_.
        if (scale_ != 0 && ix0 != ix1 && iy0 != iy1) {
            int w = ix1 - ix0 + 2 * kPadding, h = iy1 - iy0 + 2 * kPadding;
            // Starts a new row below the tallest box of this one. At penX = 990 a box 40 wide
            // would need 1031 texels of 1024, so it moves down.
            if (penX + w + 1 > kAtlasSize) { penX = 1; penY += rowHeight + 1; rowHeight = 0; }
            // A glyph that finds no room is left out of glyphs_, so glyph() answers with '?' for
            // it.
            if (penY + h + 1 > kAtlasSize) return;
            g.u0 = static_cast<float>(penX) / kAtlasSize;
            g.v0 = static_cast<float>(penY) / kAtlasSize;
            g.u1 = static_cast<float>(penX + w) / kAtlasSize;
            g.v1 = static_cast<float>(penY + h) / kAtlasSize;
            g.x0 = static_cast<float>(ix0 - kPadding);
            g.y0 = static_cast<float>(iy0 - kPadding);
            g.width = static_cast<float>(w);
            g.height = static_cast<float>(h);
            undrawn_[cp] = Place{penX, penY};
            penX += w + 1;
            if (h > rowHeight) rowHeight = h;
        }
        glyphs_[cp] = g;
    };
    // Printable ASCII is placed without asking whether the font has it; the later ranges are
    // checked first, so that a code point the font lacks falls back to '?' and uses no atlas
    // space.
    for (char32_t cp = 32; cp < 127; ++cp) bake(cp);
    for (char32_t cp = 160; cp < 384; ++cp)
        if (stbtt_FindGlyphIndex(info, static_cast<int>(cp))) bake(cp);
    for (char32_t cp : {U'\u2013', U'\u2014', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2026', U'\u20AC',
                        U'\u2190', U'\u2191', U'\u2192', U'\u2193', U'\u2713', U'\u2715'})
        if (stbtt_FindGlyphIndex(info, static_cast<int>(cp))) bake(cp);
    // One batch on one thread: start-up keeps the other core for the GL context and the shader
    // compiles, and the batch is done long before the first frame's text. file_ and info_ stay
    // as they are until it is.
    std::vector<char32_t> batch;
    for (auto& [cp, place] : undrawn_)
        if (cp < 127) batch.push_back(cp);
#ifndef __EMSCRIPTEN__   // the browser build has no threads: its glyphs are all drawn when asked for
    try {
        // The task fills a map of its own and hands it over through the future, so ready_ and
        // pixels_ are never written from the background thread. It does read info_ and scale_
        // through this, which holds because destroying a future from std::async waits for its
        // task.
        ahead_.push_back(std::async(std::launch::async, [this, batch] {
            std::map<char32_t, Field> fields;
            for (char32_t cp : batch) fields[cp] = fieldOf(info_, scale_, cp);
            return fields;
        }));
    } catch (const std::system_error&) {
        // No thread to be had: the glyphs not in a batch are drawn when first asked for.
    }
#endif
    return true;
}

const GlyphInfo* FontAtlas::glyph(char32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it == glyphs_.end()) it = glyphs_.find(U'?');
    if (it == glyphs_.end()) return nullptr;
    // The asked flag keeps a glyph from being queued twice. The key is it->first, not cp, so a
    // missing character queues the '?' that stands in for it.
    if (auto place = undrawn_.find(it->first); place != undrawn_.end() && !place->second.asked) {
        place->second.asked = true;
        asked_.push_back(it->first);
    }
    // Map entries do not move, so the pointer stays valid until the next load.
    return &it->second;
}

void FontAtlas::drawAsked() const {
    std::vector<char32_t> asked;
    asked.swap(asked_);
    for (char32_t cp : asked) draw(cp);
}

const std::vector<std::uint8_t>& FontAtlas::pixels() const {
    drawAsked();
    return pixels_;
}

void FontAtlas::draw(char32_t cp) const {
    auto it = undrawn_.find(cp);
    if (it == undrawn_.end()) return;
    // Copied because the erase destroys the entry. Erasing before drawing means a glyph is tried
    // once, whatever comes of it.
    Place at = it->second;
    undrawn_.erase(it);
    const GlyphInfo& g = glyphs_.at(cp);
    takeFinishedBatches();
    Field f;
    auto done = ready_.find(cp);
    if (done != ready_.end()) {
        f = std::move(done->second);
        ready_.erase(done);
    } else {
        // The batch has not delivered this glyph, or it was never in one, so the field is computed
        // here instead of waiting.
        f = fieldOf(info_, scale_, cp);
    }
    const int w = f.width, h = f.height;
    // The field has the box placed at load; anything else would spill over its neighbours.
    if (!f.texels.empty() && w == static_cast<int>(g.width) && h == static_cast<int>(g.height)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                pixels_[static_cast<size_t>(at.y + y) * kAtlasSize + static_cast<size_t>(at.x + x)] = f.texels[static_cast<size_t>(y * w + x)];
        // Equal bounds mean an empty band. Otherwise the band grows to cover both: rows [1, 50)
        // and then [60, 90) become [1, 90), including the untouched rows between.
        if (changedFirst_ == changedEnd_) { changedFirst_ = at.y; changedEnd_ = at.y + h; }
        else { changedFirst_ = std::min(changedFirst_, at.y); changedEnd_ = std::max(changedEnd_, at.y + h); }
    }
}

void FontAtlas::takeFinishedBatches() const {
    for (auto it = ahead_.begin(); it != ahead_.end();) {
        // A zero timeout only polls, so an unfinished batch stays in the list and never holds up a
        // draw.
        if (it->wait_for(std::chrono::seconds(0)) != std::future_status::ready) { ++it; continue; }
        ready_.merge(it->get());
        it = ahead_.erase(it);
    }
}

// Rows drawn by an earlier pixels() call are still reported here, since only this method and load
// reset the band.
bool FontAtlas::takeChangedRows(int& first, int& end) const {
    drawAsked();
    if (changedFirst_ == changedEnd_) return false;
    first = changedFirst_;
    end = changedEnd_;
    changedFirst_ = changedEnd_ = 0;
    return true;
}

// The font gives kerning in its own units; scale_ turns it into pixels at kBasePixels. Before a
// font is loaded the answer is 0.
float FontAtlas::kerning(char32_t a, char32_t b) const {
    if (info_.empty()) return 0;
    return stbtt_GetCodepointKernAdvance(fontInfo(info_), static_cast<int>(a), static_cast<int>(b)) * scale_;
}

} // namespace gw
