// Text needs the font database, which only a GUI application has: one (offscreen) serves every test of a
// program that draws or measures text.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <cstdlib>

namespace plottest {

class GuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QGuiApplication::instance())
            return;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "vexo-plotting-test";
        static char* argv[] = {name, nullptr};
        m_app = new QGuiApplication(argc, argv);
    }
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    QGuiApplication* m_app = nullptr;
};

}  // namespace plottest
