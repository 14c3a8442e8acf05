// Creates the Qt application object the framework's posted events need (Qt
// GUI without a display: image formats, no windows), before any test runs.
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!QCoreApplication::instance())
            m_app = new QGuiApplication(m_argc, m_argv);
    }
    void TearDown() override
    {
        delete m_app;
        m_app = nullptr;
    }

private:
    int m_argc = 1;
    char m_name[24] = "qkframework_tests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const ENV =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

} // namespace
