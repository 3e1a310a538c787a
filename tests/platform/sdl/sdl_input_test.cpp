// SDL events become the plain input frame: mouse button 0 and the first touch
// are the one pointer, keys go by lower-case name.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

namespace {

// Zero-initialising the event leaves the fields not set here at 0. A which of 0 marks an ordinary
// mouse, so the event is not taken for SDL's mouse copy of a touch, whose id is SDL_TOUCH_MOUSEID.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The position stays 0,0, so tests built on this can check presses and releases but not where the
// finger is.
SDL_Event finger(Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    return e;
}

TEST(SdlInput, MouseLeftButtonIsThePointerAndTapsBetweenFramesAreKept) {
    platform::sdl::SdlInput input(nullptr);
    platform::InputFrame f;
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5), f);
    EXPECT_FALSE(f.pointerPressed);
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 40, 60), f);
    // Press and release go into the same frame. Both flags must survive, or a tap shorter than one
    // frame would be lost.
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 42, 61), f);
    EXPECT_TRUE(f.pointerPressed);
    EXPECT_TRUE(f.pointerReleased);

    SDL_Event touchMouse = mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1);
    touchMouse.button.which = SDL_TOUCH_MOUSEID; // SDL's copy of a touch: the touch itself counts
    // A fresh frame is needed because f already holds a press, which would hide whether this event
    // set the flag.
    platform::InputFrame g;
    input.handle(touchMouse, g);
    EXPECT_FALSE(g.pointerPressed);
}

TEST(SdlInput, OnlyTheFirstTouchDrivesThePointer) {
    platform::sdl::SdlInput input(nullptr);
    platform::InputFrame f;
    input.handle(finger(SDL_FINGERDOWN, 7), f);
    EXPECT_TRUE(f.pointerPressed);
    // The frame is new but the input object is the same, so finger 7 must be remembered as the
    // holder in input, not in the frame.
    platform::InputFrame g;
    input.handle(finger(SDL_FINGERDOWN, 8), g);
    input.handle(finger(SDL_FINGERUP, 8), g);
    EXPECT_FALSE(g.pointerPressed);
    EXPECT_FALSE(g.pointerReleased); // the second finger lifting does not release the first
    input.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 0, 0), g);
    EXPECT_FALSE(g.pointerReleased); // nor does a mouse while a finger holds
    input.handle(finger(SDL_FINGERUP, 7), g);
    EXPECT_TRUE(g.pointerReleased);
}

TEST(SdlInput, KeysByLowerCaseNameQuitAndFocusLoss) {
    platform::sdl::SdlInput input(nullptr);
    platform::InputFrame f;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    input.handle(key, f);
    key.key.repeat = 1; // held keys repeat; they are pressed once
    input.handle(key, f);
    key.type = SDL_KEYUP;
    key.key.repeat = 0;
    key.key.keysym.sym = SDLK_ESCAPE;
    input.handle(key, f);
    // Comparing whole lists also shows that the repeat added no second "space". Escape is reported
    // as released although no press of it came first.
    EXPECT_EQ(f.keysPressed, std::vector<std::string>{"space"});
    EXPECT_EQ(f.keysReleased, std::vector<std::string>{"escape"});

    // Focus loss needs a held pointer to release. Until here f has seen only keys, so the release
    // checked below can come only from the focus event.
    input.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 1), f);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    input.handle(focus, f);
    EXPECT_TRUE(f.pointerReleased);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    input.handle(quit, f);
    EXPECT_TRUE(f.quit);

    int other = 0;
    input.onOtherEvent = [&](const SDL_Event& e) { other += e.type == SDL_CONTROLLERDEVICEADDED; };
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERDEVICEADDED;
    input.handle(pad, f);
    EXPECT_EQ(other, 1);
}

TEST(WindowSize, ParsesWidthByHeight) {
    using platform::sdl::parseWindowSize;
    // The outer parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(parseWindowSize("540x960"), (std::pair{540, 960}));
    EXPECT_EQ(parseWindowSize("1080X1920"), (std::pair{1080, 1920}));
    // "10x10" and "99999x100" are well formed, so they must fail on their size rather than their
    // syntax.
    for (const char* bad : {"", "540", "540x", "x960", "540x960x2", "10x10", "540 960", "-540x960", "99999x100"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseWindowSize(bad));
    }
}

} // namespace
