/*
 * Turns a label's string into positioned, coloured runs of text. ParseRichText splits the markup
 * into spans of one style; LayoutAt cuts the spans into words, wraps them into lines, measures and
 * aligns them, and reports whether the result fits. ResolvedFontSizeIn repeats LayoutAt to search
 * for the best-fit size, and LayoutIn then lays out once more at the size found. Widths come from
 * the shared measurer in both cases, so fitting and final placement agree.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <glm/common.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

namespace {

std::shared_ptr<const TextMeasurer>& MeasurerSlot() {
    static std::shared_ptr<const TextMeasurer> s_measurer;
    return s_measurer;
}

// Accepts a lower-case name from the table, or # with six or eight hex digits; `out` is written
// only on success. "#FF8000" gives 1, 128/255 and 0 with alpha left at 1, and two more digits
// would set alpha.
bool ParseHexColor(std::string_view s, glm::vec4& out) {
    static const struct {
        const char* name;
        glm::vec4 color;
    } NAMED[] = {{"white", {1, 1, 1, 1}}, {"black", {0, 0, 0, 1}}, {"red", {1, 0, 0, 1}}, {"green", {0, 0.5f, 0, 1}},
                 {"blue", {0, 0, 1, 1}}, {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    for (auto& n : NAMED)
        if (s == n.name) {
            out = n.color;
            return true;
        }
    if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) return false;
    glm::vec4 c(1.f);
    for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        auto hex = [](char ch) -> int {
            if (ch >= '0' && ch <= '9') return ch - '0';
            if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
            if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
            return -1;
        };
        int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = c;
    return true;
}


}  // namespace

// Keeps a stack of open styles: an opening tag pushes a copy of the top style with one change, and
// its closing tag pops it. A tag left open holds to the end of the text, and one that is not
// understood stays in the text as written.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool richText) {
    std::vector<TextSpan> spans;
    auto emit = [&](std::string_view piece, const TextStyle& style) {
        if (piece.empty()) return;
        if (!spans.empty() && spans.back().style.bold == style.bold && spans.back().style.italic == style.italic &&
            spans.back().style.face == style.face && spans.back().style.color == style.color && spans.back().style.size == style.size)
            spans.back().text.append(piece);
        else
            spans.push_back({std::string(piece), style});
    };
    if (!richText) {
        emit(text, base);
        return spans;
    }
    struct Open {
        std::string tag;
        TextStyle style;
    };
    std::vector<Open> stack{{"", base}};
    size_t i = 0;
    while (i < text.size()) {
        size_t lt = text.find('<', i);
        if (lt == std::string_view::npos) {
            emit(text.substr(i), stack.back().style);
            break;
        }
        emit(text.substr(i, lt - i), stack.back().style);
        size_t gt = text.find('>', lt);
        if (gt == std::string_view::npos) {
            emit(text.substr(lt), stack.back().style);
            break;
        }
        std::string_view body = text.substr(lt + 1, gt - lt - 1);
        bool handled = false;
        if (!body.empty() && body[0] == '/') {
            std::string_view name = body.substr(1);
            // Closing must match the innermost open tag. With b opened and then i, a closing b is
            // kept as text and both styles stay on.
            if (stack.size() > 1 && stack.back().tag == name) {
                stack.pop_back();
                handled = true;
            }
        } else {
            TextStyle style = stack.back().style;
            std::string tag;
            if (body == "b") {
                style.bold = true;
                tag = "b";
            } else if (body == "i") {
                style.italic = true;
                tag = "i";
            } else if (body.rfind("color=", 0) == 0) {
                std::string_view value = body.substr(6);
                if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                if (ParseHexColor(value, style.color)) tag = "color";
            } else if (body.rfind("size=", 0) == 0) {
                std::string value(body.substr(5));
                char* end = nullptr;
                float size = std::strtof(value.c_str(), &end);
                // The whole value must be a positive number: 24 is accepted, while 24px stops at
                // the p and 0 is not above zero, so both leave the tag as text.
                if (end && *end == '\0' && size > 0.f) {
                    style.size = size;
                    tag = "size";
                }
            }
            if (!tag.empty()) {
                stack.push_back({tag, style});
                handled = true;
            }
        }
        if (!handled) emit(text.substr(lt, gt - lt + 1), stack.back().style);
        i = gt + 1;
    }
    return spans;
}

float TextMeasurer::Advance(std::string_view utf8, float pixelSize, bool bold, bool /*italic*/, FontFace /*face*/) const {
    // A rough sans-serif average; real metrics come from the renderer's measurer.
    float em = 0.f;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(utf8[i]);
        // UTF-8 continuation bytes are skipped, so a code point counts once however many bytes it
        // takes. "a b" at 10 pixels is 0.55 + 0.3 + 0.55 = 1.4 em, or 14 pixels, and 15.12 in
        // bold.
        if ((ch & 0xC0) == 0x80) continue;
        em += ch == ' ' ? 0.3f : 0.55f;
    }
    return em * pixelSize * (bold ? 1.08f : 1.f);
}

float TextMeasurer::LineHeight(float pixelSize, FontFace /*face*/) const { return pixelSize * 1.2f; }

void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer) { MeasurerSlot() = std::move(measurer); }

// The installed measurer owns the object behind this reference; do not keep it across a
// SetTextMeasurer call, which may free it. Installing null brings back the default.
const TextMeasurer& GetTextMeasurer() {
    static const TextMeasurer s_default;
    const auto& m = MeasurerSlot();
    return m ? *m : s_default;
}

namespace {

struct Token {
    std::string text;
    const TextSpan* span;
    bool space;
    bool newline;
};

struct LaidOut {
    std::vector<TextRun> runs;
    bool fits = true;
};

// `fontSize` may be a trial size that differs from m_fontSize, and `k` is screen pixels per canvas
// unit. The first half breaks lines using the widths of single words; the second merges words into
// runs, measures those again and places them.
LaidOut LayoutAt(const Text& label, const std::vector<TextSpan>& spans, float fontSize, Rect rect, float k, float groupAlpha) {
    const TextMeasurer& m = GetTextMeasurer();
    // Sizes set by a tag scale with the tried size: with m_fontSize 20, a trial at 30 turns a size
    // of 10 into 15, before k is applied. A style size of 0 takes fontSize itself.
    const float ratio = label.m_fontSize > 0.f ? fontSize / label.m_fontSize : 1.f;
    auto pixelSize = [&](const TextStyle& s) { return (s.size > 0.f ? s.size * ratio : fontSize) * k; };

    std::vector<Token> tokens;
    for (const TextSpan& span : spans) {
        const std::string& t = span.text;
        size_t i = 0;
        while (i < t.size()) {
            if (t[i] == '\n') {
                tokens.push_back({"", &span, false, true});
                ++i;
                continue;
            }
            bool space = t[i] == ' ';
            size_t j = i;
            while (j < t.size() && t[j] != '\n' && (t[j] == ' ') == space) ++j;
            tokens.push_back({t.substr(i, j - i), &span, space, false});
            i = j;
        }
    }

    struct Piece {
        const Token* token;
        float width;
    };
    struct Line {
        std::vector<Piece> pieces;
        float height = 0.f;
    };
    std::vector<Line> lines(1);
    LaidOut result;
    // Height for lines without pieces, such as the one between two newlines or that of an empty
    // label.
    const float baseLine = m.LineHeight(fontSize * k, label.m_face) * label.m_lineSpacing;
    for (const Token& tok : tokens) {
        if (tok.newline) {
            lines.emplace_back();
            continue;
        }
        const TextStyle& s = tok.span->style;
        float w = m.Advance(tok.text, pixelSize(s), s.bold, s.italic, s.face);
        Line* line = &lines.back();
        float used = 0.f;
        for (auto& p : line->pieces) used += p.width;
        // Spaces do not trigger a wrap, and a word wider than the rectangle stays whole on its own
        // line. With a width of 100, 80 used and a word of 25, 105 exceeds 100.01 and the word
        // moves down.
        if (label.m_wrap && !tok.space && !line->pieces.empty() && used + w > rect.width + 0.01f) {
            lines.emplace_back();
            line = &lines.back();
        }
        if (tok.space && line->pieces.empty() && lines.size() > 1) continue;  // no leading space after a wrap
        line->pieces.push_back({&tok, w});
        line->height = std::max(line->height, m.LineHeight(pixelSize(s), s.face) * label.m_lineSpacing);
    }
    // A line is drawn as runs: neighbouring pieces of one style merge into one run, and each run is
    // measured whole, as it is drawn. Words measured one by one can add up narrower than the same
    // words drawn together (kerning, hinting), and the next run would then start on this one's ink.
    const glm::vec4 tint = label.m_tint;
    struct LineRuns {
        std::vector<TextRun> runs;
        float width = 0.f;  // without trailing spaces
        float height = 0.f;
    };
    std::vector<LineRuns> laid;
    float total = 0.f;
    for (Line& line : lines) {
        LineRuns out;
        out.height = line.height > 0.f ? line.height : baseLine;
        for (const Piece& p : line.pieces) {
            const TextStyle& s = p.token->span->style;
            glm::vec4 color = s.color * tint;
            color.a *= groupAlpha;
            TextRun* last = out.runs.empty() ? nullptr : &out.runs.back();
            if (last && last->bold == s.bold && last->italic == s.italic && last->face == s.face && last->color == color &&
                last->pixelSize == pixelSize(s))
                last->text += p.token->text;
            else
                out.runs.push_back(TextRun{p.token->text, s.bold, s.italic, color, pixelSize(s), {}, 0.f, out.height, s.face});
        }
        // The line ends where its last ink ends: trailing spaces do not count.
        float x = 0.f;
        for (TextRun& r : out.runs) {
            r.width = m.Advance(r.text, r.pixelSize, r.bold, r.italic, r.face);
            const size_t ink = r.text.find_last_not_of(' ');
            if (ink != std::string::npos)
                out.width = x + (ink + 1 == r.text.size() ? r.width : m.Advance(r.text.substr(0, ink + 1), r.pixelSize, r.bold, r.italic, r.face));
            x += r.width;
        }
        // Half a pixel of slack absorbs rounding. A size fails when a line is too wide, as with
        // one long word, or when the lines together are too tall.
        if (out.width > rect.width + 0.5f) result.fits = false;
        total += out.height;
        laid.push_back(std::move(out));
    }
    if (total > rect.height + 0.5f) result.fits = false;

    int a = static_cast<int>(label.m_alignment);
    int column = a % 3, row = a / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    float top = rect.y + rect.height;
    // `top` is the upper edge of the first line. For a rectangle at y 0 with height 100 and lines
    // totalling 40, it is 100, 70 or 40 for upper, middle or lower.
    if (row == 1) top = rect.y + (rect.height + total) * 0.5f;
    if (row == 2) top = rect.y + total;
    for (LineRuns& line : laid) {
        float x = rect.x;
        if (column == 1) x = rect.x + (rect.width - line.width) * 0.5f;
        if (column == 2) x = rect.x + rect.width - line.width;
        for (TextRun& r : line.runs) {
            r.position = {x, top};
            x += r.width;
            result.runs.push_back(std::move(r));
        }
        top -= line.height;
    }
    // Trailing spaces carry no ink.
    std::erase_if(result.runs, [](const TextRun& r) { return r.text.find_first_not_of(' ') == std::string::npos; });
    return result;
}

}  // namespace

namespace {
// Screen pixels per canvas unit of a label's font: the canvas scale times the label's own scale.
float PixelsPerUnit(const RectTransform& rt) {
    Canvas* canvas = rt.GetCanvas();
    const glm::vec2 s = glm::abs(rt.AccumulatedScale());
    // One font size must serve both axes, so the smaller scale decides: an accumulated scale of
    // (2, -1.5) on a canvas at 2 gives 3.
    return (canvas ? canvas->ScaleFactor() : 1.f) * std::min(s.x, s.y);
}
}  // namespace

float Text::ResolvedFontSize() const {
    RectTransform* rt = GetRectTransform();
    if (!m_bestFit || !rt) return m_fontSize;
    return ResolvedFontSizeIn(rt->ScreenRect(), PixelsPerUnit(*rt));
}

float Text::ResolvedFontSizeIn(const Rect& rect, float k) const {
    if (!m_bestFit) return m_fontSize;
    // Size 0 stands for the label's own size, so the spans are parsed once and reused for each
    // trial size.
    TextStyle base{m_bold, m_italic, m_color, 0.f, m_face};
    auto spans = ParseRichText(m_text, base, m_richText);
    int lo = static_cast<int>(std::ceil(m_bestFitMinSize)), hi = static_cast<int>(std::floor(m_bestFitMaxSize));
    // No whole number lies in the range, as with 12.2 to 12.8, so the exact minimum is used.
    if (hi < lo) return m_bestFitMinSize;
    // Largest whole size that fits; the minimum when nothing does.
    int best = lo;
    // Binary search, relying on smaller text fitting wherever larger text does. From 10 to 20,
    // with 16 the largest that fits, it tries 15, 18, 16 and 17 and keeps 16.
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        if (LayoutAt(*this, spans, static_cast<float>(mid), rect, k, 1.f).fits) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return static_cast<float>(best);
}

std::vector<TextRun> Text::Layout() const {
    RectTransform* rt = GetRectTransform();
    if (!rt) return {};
    return LayoutIn(rt->ScreenRect(), PixelsPerUnit(*rt), ResolveGroups(Owner()).alpha);
}

std::vector<TextRun> Text::LayoutIn(const Rect& rect, float k, float groupAlpha) const {
    TextStyle base{m_bold, m_italic, m_color, 0.f, m_face};
    auto spans = ParseRichText(m_text, base, m_richText);
    // The size is resolved against the same rectangle and scale as the final layout, so a size
    // that passed the search fits here too.
    return LayoutAt(*this, spans, ResolvedFontSizeIn(rect, k), rect, k, groupAlpha).runs;
}

}  // namespace engine::ui
