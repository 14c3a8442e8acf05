// The dBase file layer on its own: header checks, field texts, memo styles.
#include "dbengine/drivers/dbf/ZdbDBFHeader.h"
#include "dbengine/drivers/dbf/ZdbDBFValue.h"

#include <gtest/gtest.h>

namespace qk::test {
namespace {

TEST(DbfValue, NumbersRoundToTheFieldOrAreRefused)
{
    EXPECT_EQ(ZdbDBFValue::FormatNumber(1234.5, 6, 2), "1234.5");
}

} // namespace
} // namespace qk::test
