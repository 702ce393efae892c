// The common machinery of the two loading screens (the splash and the map-loading doors): a
// list of pictures loads into the texture cache in the background while a percentage runs
// towards a target every frame, and when it arrives the caller's call-back runs once and the
// screen completes. The percentage runs at the screen's own speed up to 50, then at 5 and at 2
// a second up to 70 while the pictures are still loading; the end of loading turns the target
// to 100 at 200 a second. A load that never ends still completes at 70. Completion happens
// exactly once per showing. Only one background load runs at a time: a screen shown while an
// earlier screen's load (one that completed at 70) is still running starts its own when that
// one has ended. Shown on layer 3, above every ordinary screen; never shown itself, only
// through the two screens built on it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Halyard/HBaseGUI.h"

class GUILoading : public HBaseGUI {
public:
    using Callback = std::function<void()>;

    // Where the percentage heads while the pictures are loading, and once they are.
    static constexpr float TARGET_LOADING = 70.0F;
    static constexpr float TARGET_LOADED = 100.0F;
    static constexpr float SPEED_LOADED = 200.0F;

    // Shows the screen and starts loading `files`; `callback` (may be empty) runs when the
    // percentage arrives.
    void showGUI(Callback callback, const std::vector<std::string>& files);

    // Prepares the components for a new showing (the subclass may change the speed).
    virtual void initComponents();
    // Shows the percentage: the bar and "Loading <p>%" on the label, p truncated.
    virtual void setPercentage(float percentage);
    // Runs the call-back, then hides the screen.
    virtual void completeLoading();
    // The end of the background load.
    void finishLoading();

    void update(float dt) override;

protected:
    // Starts the background load of `files` with finishLoading at its end.
    void startLoading(const std::vector<std::string>& files);
    // The call-back, taken out before it runs so it runs once and may show this screen again.
    void runCallback();
    static std::string percentageText(float percentage);

    HImage* imgBackground = nullptr;      // not owned (the container's lists own the components)
    HImage* imgBarBackground = nullptr;   // not owned
    HProgressBar* progressBar = nullptr;  // not owned
    HLabel* label = nullptr;              // not owned

    Callback callback;
    std::vector<std::string> waitingFiles;  // to load once an earlier load has ended
    bool waiting = false;
    // Counts the showings, so the late end of an earlier showing's load is not taken for the
    // end of this one's.
    unsigned showing = 0;
    float currentPercentage = 0.0F;
    float speed = 0.0F;  // percentage points a second
    float target = 0.0F;
};
