// Collects what runner_error prints while no runner is current, so tests of the value,
// container and script classes can check that an error was reported.
#pragma once
#include <gtest/gtest.h>

#include <string>

class ErrorCapture {
public:
    ErrorCapture() { testing::internal::CaptureStderr(); }
    ~ErrorCapture() {
        if (!taken_) testing::internal::GetCapturedStderr();
    }
    ErrorCapture(const ErrorCapture&) = delete;
    ErrorCapture& operator=(const ErrorCapture&) = delete;

    // Ends the capture and returns the text.
    std::string take() {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }
    // Ends the capture and counts the reported errors.
    int count() {
        std::string text = take();
        int n = 0;
        for (auto at = text.find("runner error:"); at != std::string::npos;
             at = text.find("runner error:", at + 1)) {
            ++n;
        }
        return n;
    }

private:
    bool taken_ = false;
};
