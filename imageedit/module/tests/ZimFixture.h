// A framework application with the image editor bound the way hosts bind
// it (placeholder in slot 33, then InitZimDll), its settings in a scratch
// ini file, its resources from the source tree.
#pragma once

#include "imageedit/module/ZimDrawDocShell.h"
#include "imageedit/module/ZimEntry.h"
#include "imageedit/module/ZimIds.h"
#include "imageedit/module/ZimModule.h"

#include "platform/framework/ZfxApplication.h"
#include "platform/framework/ZfxDispatcher.h"
#include "platform/framework/ZfxEventQueue.h"
#include "platform/framework/ZfxIniFileManager.h"
#include "platform/tools/AppData.h"
#include "platform/tools/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace zim::test {

class ZimFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("QK_RES_PATH", QK_TEST_SRC_DIR "/../engine/res", 1);
        setenv("TMPDIR", m_tmp.Path().c_str(), 1);
        iniPath = m_tmp.Path() + "/zimhost.ini";
        StartApp();
    }
    void TearDown() override
    {
        StopApp();
        unsetenv("TMPDIR");
    }
    void StartApp()
    {
        app = std::make_unique<qk::ZfxApplication>(
            qk::String("zimhost"), std::make_unique<qk::ZfxIniFileManager>(iniPath));
        qk::SetAppData(ZIM_APPDATA_SLOT, new ZimModuleDummy(nullptr, true, nullptr));
        InitZimDll();
        module = ZimModule::Get();
        ASSERT_NE(module, nullptr);
    }
    void StopApp()
    {
        DeInitZimDll();
        module = nullptr;
        app.reset();
    }
    // A new image document made the host's way (owned by the application).
    ZimDrawDocShell* NewDoc()
    {
        auto* doc = static_cast<ZimDrawDocShell*>(app->NewDocument(qk::String(ZIM_DOC_KIND)));
        EXPECT_NE(doc, nullptr);
        return doc;
    }
    qk::ZfxDispatcher& Dispatcher() { return *app->GetDispatcher(); }
    [[nodiscard]] std::string Tmp(std::string_view name) const
    {
        return m_tmp.Path() + "/" + std::string(name);
    }

    std::unique_ptr<qk::ZfxApplication> app;
    ZimModule* module = nullptr;
    qk::String iniPath;

private:
    qk::test::TempDir m_tmp;
};

} // namespace zim::test
