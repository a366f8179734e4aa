#pragma once
// A hidden dialog's controls, made when they are first needed: when the
// dialog is first shown, or when code first reaches one of them. The dialog
// object itself exists from the start; making its controls costs a few
// milliseconds each (fonts, text layout, pictures) that the start need not
// wait for.
//
// The dialog holds one TLazyParts with the function that makes the controls,
// and a TPart<T> for each control that others reach; a TPart reads like the
// pointer it holds, and reaching through it makes the controls first.

#include <functional>
#include <utility>

namespace pzm {

class TLazyParts {
public:
    explicit TLazyParts(std::function<void()> make) : FMake(std::move(make)) {}
    TLazyParts(const TLazyParts&) = delete;
    TLazyParts& operator=(const TLazyParts&) = delete;

    // Makes the controls once. While they are being made, the parts hand out
    // what they hold without waiting for themselves.
    void Ensure() {
        if (FMade) return;
        FMade = true;
        std::function<void()> make = std::move(FMake);
        make();
    }
    bool Made() const { return FMade; }

private:
    std::function<void()> FMake;
    bool FMade = false;
};

template <class T>
class TPart {
public:
    explicit TPart(TLazyParts& parts) : FParts(&parts) {}
    // A copy (as in a list of controls) holds the control itself, made first.
    TPart(const TPart& other) : FParts(other.FParts), FControl(other.get()) {}
    TPart& operator=(const TPart&) = delete;

    // Set by the function that makes the controls.
    TPart& operator=(T* control) {
        FControl = control;
        return *this;
    }

    T* get() const {
        FParts->Ensure();
        return FControl;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }

private:
    TLazyParts* FParts;
    T* FControl = nullptr;
};

}  // namespace pzm
