#pragma once

// The captions of the standard answers as both programs show them, in message boxes and on the
// buttons a dialog gets for OK and Cancel: German, whatever the user's locale. The `&` marks the
// key that presses the button with Alt.
namespace qv {

constexpr const char* kAnswerOk = "OK";
constexpr const char* kAnswerCancel = "Abbrechen";
constexpr const char* kAnswerYes = "&Ja";
constexpr const char* kAnswerNo = "&Nein";

} // namespace qv
