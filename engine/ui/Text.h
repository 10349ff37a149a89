#pragma once
// Text labels: a string with size, colour, alignment, best fit and rich text.
//
// Rich text tags (when m_richText): <b>…</b>, <i>…</i>, <color=#RRGGBB[AA]>…</color>,
// <size=N>…</size> (N in canvas units). An unknown or unmatched tag is shown as written.
// Lines break at '\n' and, when m_wrap is set, between words that would overflow the width.
//
// Measuring goes through a TextMeasurer: the default estimates advances from the character count
// (deterministic, for headless runs and tests); the renderer installs one backed by real font
// metrics so best fit and wrapping match what is drawn.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/FontFace.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
    bool bold = false;
    bool italic = false;
    glm::vec4 color{1.f};
    float size = 0.f;  // canvas units
    FontFace face = FontFace::Body;
};

struct TextSpan {
    std::string text;
    TextStyle style;
};

// Splits rich text into styled spans; `base` is the label's own style.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool richText = true);

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width in pixels of UTF-8 text at a pixel size.
    virtual float Advance(std::string_view utf8, float pixelSize, bool bold, bool italic, FontFace face = FontFace::Body) const;
    virtual float LineHeight(float pixelSize, FontFace face = FontFace::Body) const;
};
void SetTextMeasurer(std::shared_ptr<const TextMeasurer> measurer);  // null restores the default
const TextMeasurer& GetTextMeasurer();

// One run of text on one line, ready to draw: `position` is the top-left corner of the run's line
// box in screen pixels (y up, so the box spans position.y - lineHeight .. position.y).
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    glm::vec4 color{1.f};   // × tint and group alpha
    float pixelSize = 0.f;  // font size in screen pixels
    glm::vec2 position{0.f};
    float width = 0.f;
    float lineHeight = 0.f;
    FontFace face = FontFace::Body;
};

class Text : public Graphic {
public:
    std::string m_text;
    float m_fontSize = 40.f;  // canvas units
    TextAnchor m_alignment = TextAnchor::MiddleCenter;
    bool m_bold = false;
    bool m_italic = false;
    FontFace m_face = FontFace::Body;
    bool m_richText = true;
    bool m_wrap = true;
    float m_lineSpacing = 1.f;
    bool m_bestFit = false;  // shrink (never grow) to fit the rectangle, between the two sizes
    float m_bestFitMinSize = 10.f;
    float m_bestFitMaxSize = 40.f;

    Text() { m_raycastTarget = false; }

    void SetText(std::string text) { m_text = std::move(text); }
    const std::string& GetText() const { return m_text; }

    // Font size in canvas units actually used (best fit applied).
    float ResolvedFontSize() const;
    // Laid-out runs in screen pixels.
    std::vector<TextRun> Layout() const;
    // The same in a rectangle already resolved (screen pixels, `canvasScale` pixels per unit).
    std::vector<TextRun> LayoutIn(const Rect& screenRect, float canvasScale, float groupAlpha) const;
    float ResolvedFontSizeIn(const Rect& screenRect, float canvasScale) const;
};

}  // namespace engine::ui
