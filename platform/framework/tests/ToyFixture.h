// A framework application with the toy module loaded the way hosts load
// modules (placeholder in slot 40, then the module's init), its settings in
// a scratch ini file; helpers to open a toy document and run posted events.
#pragma once

#include "toy/ToyDocShell.h"
#include "toy/ToyIds.h"
#include "toy/ToyModule.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/framework/ZfxSlotIds.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace toy::test {

class ToyFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QK_RES_PATH", QK_TEST_SRC_DIR "/tests/toy/res", 1);
        setenv("TMPDIR", m_tmp.Path().c_str(), 1);
        iniPath = m_tmp.Path() + "/toyhost.ini";
        StartApp();
    }
    void TearDown() override
    {
        StopApp();
        unsetenv("TMPDIR");
    }

    // Application and module, as a host starts them.
    void StartApp()
    {
        app = std::make_unique<qk::ZfxApplication>(
            qk::String("toyhost"), std::make_unique<qk::ZfxIniFileManager>(iniPath));
        qk::SetAppData(TOY_APPDATA_SLOT, new qk::ZfxModule(nullptr, true, nullptr));
        module = ToyModule::Init();
        ASSERT_NE(module, nullptr);
    }
    void StopApp()
    {
        ToyModule::DeInit();
        module = nullptr;
        app.reset();
    }

    // A new toy document made active (owned by the application).
    ToyDocShell* NewDoc()
    {
        auto* doc = static_cast<ToyDocShell*>(app->NewDocument(qk::String("ToyDocShell")));
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    qk::ZfxDispatcher& Dispatcher() { return *app->GetDispatcher(); }
    static void RunPosted() { qk::ZfxEventQueue::SendAllPosted(); }
    [[nodiscard]] std::string TmpPath() const { return m_tmp.Path(); }

    std::unique_ptr<qk::ZfxApplication> app;
    ToyModule* module = nullptr;
    qk::String iniPath;

private:
    qk::test::TempDir m_tmp;
};

} // namespace toy::test
