#pragma once
// A window made when it is first needed, whole: its object and its controls
// together. The start makes none of the dialogs that most runs never open
// (each costs a few milliseconds of fonts, text layout and pictures); what
// the start has to tell one waits in With() until the window is made.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace pzm {

template <class T>
class TLazyWindow {
public:
    TLazyWindow() = default;
    TLazyWindow(const TLazyWindow&) = delete;
    TLazyWindow& operator=(const TLazyWindow&) = delete;

    bool Made() const { return FWindow != nullptr; }

    // The window; made now, with what With() was given so far, in that
    // order, if this is the first call.
    T& Get() {
        if (!FWindow) {
            FWindow = std::make_unique<T>();
            std::vector<std::function<void(T&)>> waiting = std::move(FWaiting);
            for (const auto& f : waiting) f(*FWindow);
        }
        return *FWindow;
    }

    // f on the window: at once when it is made, otherwise when it is.
    void With(std::function<void(T&)> f) {
        if (FWindow)
            f(*FWindow);
        else
            FWaiting.push_back(std::move(f));
    }

    // Frees the window; the next Get() makes a new one without the settings.
    void Reset() {
        FWindow.reset();
        FWaiting.clear();
    }

private:
    std::unique_ptr<T> FWindow;
    std::vector<std::function<void(T&)>> FWaiting;
};

}  // namespace pzm
