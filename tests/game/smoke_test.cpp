/*
 * Checks only that the game test program compiles, links and runs.
 */
#include <gtest/gtest.h>

TEST(GameSmoke, Builds) { SUCCEED(); }
