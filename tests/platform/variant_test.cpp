/*
 * Checks Variant conversions. Doubles truncate toward zero and saturate at the integer limit. Text
 * parses as a number, and nil and booleans give 0 or 1. Kinds that cannot convert throw
 * TypeMismatchException.
 */
#include "platform/variant.h"

#include <limits>

#include <gtest/gtest.h>

#include "platform/dictionary.h"
#include "platform/exceptions.h"
#include "platform/variantarray.h"

using namespace Platform;

TEST(Variant, ConvertsLikeTheFramework)
{
    EXPECT_EQ(Variant(2.9).toInt32(), 2);
    EXPECT_EQ(Variant(-1.7).toInt32(), -1);
    EXPECT_EQ(Variant(1e300).toInt64(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Variant("42").toInt32(), 42);
    EXPECT_EQ(Variant(true).toInt32(), 1);
    EXPECT_EQ(Variant().toInt32(), 0);
    EXPECT_EQ(Variant(15).toDouble(), 15.0);
    EXPECT_EQ(Variant(7).toQString(), QStringLiteral("7"));
    EXPECT_EQ(Variant(Currency::fromDouble(1.5)).toDouble(), 1.5);
    EXPECT_THROW(Variant(Dictionary()).toInt32(), TypeMismatchException);
    EXPECT_THROW(Variant(3).toDate(), TypeMismatchException);
    // An array reports VarType::Array plus its element type.
    EXPECT_EQ(Variant(VariantArray(VarType::Integer, {})).Type(), VarType::Array + VarType::Integer);
    // A null dictionary pointer makes a nil Variant, not an empty dictionary.
    EXPECT_TRUE(Variant(std::shared_ptr<Dictionary>()).IsNil());
}
