/*
 * Keeps the popup and toggle animations as JSON text and hands it to the engine's parser on
 * request. Curve paths name objects built in UiKit.cpp: an empty path is the object carrying the
 * animator, "Content/Panel" lies under a popup's root and "Knob" under a toggle's track. Renaming
 * one of those objects means changing its path here too. State names are shared as well, since
 * AddUiAnimator copies them into the UIAnimator.
 */
#include "framework/ui/UiKit.h"

#include "engine/anim/AnimatorController.h"

// The kit's clips travel with the library, so a game needs no data files of its own for them.
namespace OVUserInterface::kit {

namespace {

// Neighbouring states meet on equal values, so playing them in turn shows no jump: Intro ends at
// alpha 1 and scale 1, Idle holds both and Outro starts from them. Intro's panel grows from 0.7,
// overshoots to 1.06 at 0.2 s and settles by 0.3 s.
constexpr const char* POPUP_JSON = R"json({"name": "PopUp", "layers": [{"name": "Base Layer", "default": "Intro", "states": [
  {"name": "Intro", "next": "Idle", "clip": {"name": "popup_intro", "length": 0.3, "curves": [
    {"path": "", "property": "alpha", "keys": [[0, 0], [0.15, 1]]},
    {"path": "Content/Panel", "property": "localScale.x", "interpolation": "smooth", "keys": [[0, 0.7], [0.2, 1.06], [0.3, 1]]},
    {"path": "Content/Panel", "property": "localScale.y", "interpolation": "smooth", "keys": [[0, 0.7], [0.2, 1.06], [0.3, 1]]}]}},
  {"name": "Idle", "loop": true, "clip": {"name": "popup_idle", "length": 1, "curves": [
    {"path": "", "property": "alpha", "keys": [[0, 1]]},
    {"path": "Content/Panel", "property": "localScale.x", "keys": [[0, 1]]},
    {"path": "Content/Panel", "property": "localScale.y", "keys": [[0, 1]]}]}},
  {"name": "Outro", "clip": {"name": "popup_outro", "length": 0.2, "curves": [
    {"path": "", "property": "alpha", "keys": [[0, 1], [0.2, 0]]},
    {"path": "Content/Panel", "property": "localScale.x", "interpolation": "smooth", "keys": [[0, 1], [0.2, 0.75]]},
    {"path": "Content/Panel", "property": "localScale.y", "interpolation": "smooth", "keys": [[0, 1], [0.2, 0.75]]}]}}
]}]})json";

// On and Off are still poses of length 0; the slides run between them and must begin and end on
// their exact values. With a track 200 wide and a knob 84 wide, an offset of 46 leaves 100 - 42 -
// 46 = 12 units at the end.
constexpr const char* TOGGLE_JSON = R"json({"name": "Toggle", "layers": [{"name": "Base Layer", "default": "On", "states": [
  {"name": "On", "clip": {"name": "toggle_on", "length": 0, "curves": [
    {"path": "Knob", "property": "localPosition.x", "keys": [[0, 46]]},
    {"path": "", "property": "color.r", "keys": [[0, 0.30]]},
    {"path": "", "property": "color.g", "keys": [[0, 0.85]]},
    {"path": "", "property": "color.b", "keys": [[0, 0.39]]}]}},
  {"name": "Off", "clip": {"name": "toggle_off", "length": 0, "curves": [
    {"path": "Knob", "property": "localPosition.x", "keys": [[0, -46]]},
    {"path": "", "property": "color.r", "keys": [[0, 0.78]]},
    {"path": "", "property": "color.g", "keys": [[0, 0.78]]},
    {"path": "", "property": "color.b", "keys": [[0, 0.80]]}]}},
  {"name": "SlideOn", "next": "On", "clip": {"name": "toggle_slide_on", "length": 0.15, "curves": [
    {"path": "Knob", "property": "localPosition.x", "interpolation": "smooth", "keys": [[0, -46], [0.15, 46]]},
    {"path": "", "property": "color.r", "keys": [[0, 0.78], [0.15, 0.30]]},
    {"path": "", "property": "color.g", "keys": [[0, 0.78], [0.15, 0.85]]},
    {"path": "", "property": "color.b", "keys": [[0, 0.80], [0.15, 0.39]]}]}},
  {"name": "SlideOff", "next": "Off", "clip": {"name": "toggle_slide_off", "length": 0.15, "curves": [
    {"path": "Knob", "property": "localPosition.x", "interpolation": "smooth", "keys": [[0, 46], [0.15, -46]]},
    {"path": "", "property": "color.r", "keys": [[0, 0.30], [0.15, 0.78]]},
    {"path": "", "property": "color.g", "keys": [[0, 0.85], [0.15, 0.78]]},
    {"path": "", "property": "color.b", "keys": [[0, 0.39], [0.15, 0.80]]}]}}
]}]})json";

}  // namespace

// Nothing is kept here between calls: each one passes the text to the parser again, with the
// caller's runtime.
engine::ControllerRef PopUpController(engine::Runtime& rt) {
    return engine::ParseControllerJson(rt, POPUP_JSON, "the UI kit's popup clips");
}

engine::ControllerRef ToggleController(engine::Runtime& rt) {
    return engine::ParseControllerJson(rt, TOGGLE_JSON, "the UI kit's toggle clips");
}

}  // namespace OVUserInterface::kit
