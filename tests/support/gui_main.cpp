// Test main for every program that needs widgets: offscreen platform, a
// private settings folder and a pinned locale, so tests behave the same on
// every machine and never touch the user's own settings.
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "en_US.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    QTemporaryDir configHome;
    setenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit().constData(), 1);
    // The search indexes the frame makes go to a private cache folder too.
    QTemporaryDir cacheHome;
    setenv("XDG_CACHE_HOME", cacheHome.path().toLocal8Bit().constData(), 1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
