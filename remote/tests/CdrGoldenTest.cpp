#include <gtest/gtest.h>
TEST(Cdr, Placeholder) {}
