#pragma once

#include <chrono>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/appglobals.h"
#include "platform/cooperativethread.h"
#include "prefs/bprefs.h"

// Base of the tests of a whole main window: the preferences in a fresh file
// of their own, the rendering thread giving way at every yield point, and a
// quit request counted instead of carried out; all undone at the end.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        BPrefs::SetPrefsFileForTesting(m_dir.filePath(QStringLiteral("Glyvora Prefs")));
        BPrefs::ResetForTesting();
        m_slice = Platform::CooperativeThread::timeSlice();
        Platform::CooperativeThread::setTimeSlice(std::chrono::microseconds::zero());
        Platform::setQuitHandler([this] { ++m_quitRequests; });
        Platform::setQuitting(false);
    }

    void TearDown() override
    {
        Platform::setQuitHandler({});
        Platform::setQuitting(false);
        Platform::setActiveWnd(nullptr);
        Platform::CooperativeThread::setTimeSlice(m_slice);
        BPrefs::SetPrefsFileForTesting(QString());
        BPrefs::ResetForTesting();
    }

    QTemporaryDir m_dir;
    int m_quitRequests = 0;

private:
    std::chrono::microseconds m_slice{0};
};
