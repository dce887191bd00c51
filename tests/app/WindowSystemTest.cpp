#include "app/core/WindowSystem.h"

#include <gtest/gtest.h>

TEST(WindowSystem, LocalXSocketsByDisplayName) {
    EXPECT_EQ(localXSocket(":0"), QStringLiteral("/tmp/.X11-unix/X0"));
    EXPECT_EQ(localXSocket(":31.0"), QStringLiteral("/tmp/.X11-unix/X31"));
    EXPECT_EQ(localXSocket("unix:2"), QStringLiteral("/tmp/.X11-unix/X2"));
    EXPECT_TRUE(localXSocket("host.example:0").isEmpty());
    EXPECT_TRUE(localXSocket(":x").isEmpty());
}

// Without DISPLAY there is no screen, unless another platform was chosen by hand.
TEST(WindowSystem, WhenThereIsAScreen) {
    EXPECT_FALSE(hasWindowSystem({{}, {}, {}}));
    EXPECT_FALSE(hasWindowSystem({"xcb", {}, {}}));
    EXPECT_FALSE(hasWindowSystem({"xcb", {}, "wayland-0"})); // xcb asked for, X missing
    EXPECT_TRUE(hasWindowSystem({"offscreen", {}, {}}));
    EXPECT_TRUE(hasWindowSystem({{}, {}, "wayland-0"}));
    EXPECT_TRUE(hasWindowSystem({{}, "remote.example:0", {}})); // Qt's to try
    // A display number whose socket nobody has: left to Qt (an abstract socket may serve it).
    EXPECT_TRUE(hasWindowSystem({{}, ":987654", {}}));
}
