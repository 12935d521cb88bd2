#pragma once
// DejaVu Sans rasterised with stb_truetype into one single-channel atlas of signed-distance
// glyphs (Latin-1 and Latin Extended-A), so text stays sharp at any size and bold is a thicker
// threshold of the same glyphs. Metrics are in pixels at kBasePixels; scale them by size/kBasePixels.
// Every glyph's place in the atlas is fixed when the font loads; its distance field is drawn
// once the glyph has been asked for, when the atlas is next read (pixels(), takeChangedRows()),
// so start-up does not pay for glyphs no text uses. The fields of the printable ASCII glyphs are
// worked out on a background thread from load on: a frame lays its text out first and reads the
// atlas only when it draws the UI, by when they are mostly ready.
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace gw {

struct GlyphInfo {
    float u0, v0, u1, v1;    // atlas texture coordinates
    float x0, y0;            // offset of the bitmap's top-left from the pen, y down
    float width, height;     // bitmap size
    float advance;
};

class FontAtlas {
public:
    static constexpr float kBasePixels = 48;
    static constexpr int kAtlasSize = 1024;
    static constexpr int kPadding = 6;            // texels of distance field around each glyph

    // Loads the font file and places every glyph in the atlas; false with a reason in *error.
    bool load(const std::filesystem::path& file, std::string* error);
    const GlyphInfo* glyph(char32_t codepoint) const;   // '?' for a missing code point; its field is drawn at the next read
    // The band of atlas rows drawn since the last call, [first, end); false when none was.
    bool takeChangedRows(int& first, int& end) const;
    float kerning(char32_t a, char32_t b) const;
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }        // negative
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }
    const std::vector<std::uint8_t>& pixels() const;   // kAtlasSize^2, row 0 on top

private:
    std::vector<unsigned char> file_;
    std::vector<unsigned char> info_;             // stbtt_fontinfo storage
    struct Place { int x, y; bool asked = false; };   // top-left texel of a glyph not drawn yet; in asked_
    struct Field { std::vector<unsigned char> texels; int width = 0, height = 0; };
    void draw(char32_t codepoint) const;
    void drawAsked() const;                // draws the glyphs asked for since the last read
    void takeFinishedBatches() const;      // moves the fields of finished batches into ready_
    // The distance field of a code point as stb_truetype draws it; empty when it has none.
    static Field fieldOf(const std::vector<unsigned char>& info, float scale, char32_t codepoint);

    std::map<char32_t, GlyphInfo> glyphs_;
    mutable std::map<char32_t, Place> undrawn_;
    mutable std::vector<char32_t> asked_;            // asked for while undrawn, since the last read; each once
    mutable std::vector<std::uint8_t> pixels_;
    mutable int changedFirst_ = 0, changedEnd_ = 0;   // rows drawn since the last takeChangedRows
    float scale_ = 1, ascent_ = 0, descent_ = 0, lineGap_ = 0;
    mutable std::map<char32_t, Field> ready_;                        // worked out ahead, not yet in the atlas
    mutable std::vector<std::future<std::map<char32_t, Field>>> ahead_;   // the background batches; last, so they end first
};

} // namespace gw
