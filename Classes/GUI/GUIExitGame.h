// Interim shell of the exit confirmation dialog, with only what the game flow calls on it so far; its own
// screen replaces it. Remembers its message.
#pragma once

#include <string>

#include "GUI/InterimScreen.h"

class GUIExitGame : public InterimScreen {
public:
    static keel::Ref<GUIExitGame> create() { return keel::makeObject<GUIExitGame>(); }
    void showGUI(const std::string& text);
    const std::string& getMessage() const { return message; }

private:
    std::string message;
};
