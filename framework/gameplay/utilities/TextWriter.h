#pragma once
// Typewriter text: a message appears on a label one character (a whole UTF-8 character) per
// m_letterPause seconds, with a talk blip on every second character. A one-letter rich-text tag
// with its closing tag (<b>word</b>) appears whole in one step. Silencing the blips is the sound
// switch's job, not the writer's.
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace OVGameplay {

class TextWriter : public engine::Component {
public:
    using Callback = std::function<void()>;

    float m_letterPause = 0.015f;
    engine::Ref<engine::ui::Text> m_textComp;  // defaults to the label on the same object
    // The blip alternation: a character blips when it is set, and every character flips it. Set at
    // the start, the blips fall on characters 1, 3, 5 …; clear, on 2, 4, 6 …. It carries on from
    // one message into the next.
    bool m_sound = false;

    // Stops the running typing, empties the label and types `text`; `callback` runs after the last
    // character.
    void SetText(std::string text, Callback callback = nullptr);
    // Shows the whole message at once; the callback is not called.
    void FinishMessage();
    // Empties the label; typing, if running, goes on appending.
    void ClearMessage();

    const std::string& Message() const { return m_message; }
    bool IsTyping() const;
    int BlipsPlayed() const { return m_blipsPlayed; }

    void OnCreate() override;

private:
    engine::Routine Type(Callback callback);
    // Bytes of the step starting at `at`: a whole tagged span, else one UTF-8 character.
    size_t StepLength(size_t at) const;
    void Blip();

    std::string m_message;
    engine::RoutineHandle m_typing;
    int m_blipsPlayed = 0;
};

}  // namespace OVGameplay
