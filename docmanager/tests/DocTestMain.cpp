// The environment of the document manager tests: one QApplication and the
// library object that holds the resources (slot 36).
#include "docmanager/DocManagerDll.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace {

class DocEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QApplication::instance())
            m_app = std::make_unique<QApplication>(m_argc, m_argv);
        m_dll = std::make_unique<qk::docmgr::DocManagerDll>();
    }
    void TearDown() override
    {
        m_dll.reset();
        m_app.reset();
    }

private:
    int m_argc = 1;
    char m_name[16] = "docshelf_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<qk::docmgr::DocManagerDll> m_dll;
};

[[maybe_unused]] ::testing::Environment* const ENV =
    ::testing::AddGlobalTestEnvironment(new DocEnvironment);

} // namespace
