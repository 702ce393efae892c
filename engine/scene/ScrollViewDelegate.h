// What a scroll view tells the one who listens: its content moved, or its zoom changed.
// Both run on the main thread, during touch handling or the view's own animation frames.
#pragma once

namespace keel {

class ScrollView;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView* /*view*/) {}
};

}  // namespace keel
