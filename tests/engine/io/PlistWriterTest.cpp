// The writer's output reads back to the value it was given, and is byte-stable.
#include <limits>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "core/Log.h"
#include "io/Files.h"
#include "io/PlistReader.h"
#include "io/PlistWriter.h"

namespace keel {
namespace {

// Gathers values that are easily damaged on the way out and back: markup characters, a carriage
// return, an integer below the 32-bit range, a fraction with no exact decimal form and an empty
// key.
Value sample()
{
    ValueMap waypoint{{"X", Value(12.5)}, {"Y", Value(4)}, {"Width", Value(int64_t{-9000000000})}};
    ValueMap root{
        {"Name", Value("Tower <1> & \"friends\"\n\ttabbed\r")},
        {"Control", Value(std::string("bell\x07 and nul\0", 14))},
        {"Paths", Value(ValueVector{Value(ValueVector{Value(waypoint), Value(waypoint)}), Value(ValueVector())})},
        {"On", Value(true)},
        {"Off", Value(false)},
        {"Third", Value(1.0 / 3.0)},
        {"Huge", Value(std::numeric_limits<double>::max())},
        {"Empty", Value(ValueMap())},
        {"", Value("empty key")},
    };
    return Value(root);
}

TEST(PlistWriterTest, WhatIsWrittenReadsBackTheSame)
{
    LogCapture log;
    const Value value = sample();
    EXPECT_EQ(PlistReader::parse(PlistWriter::write(value), "written"), value);
    for (const Value& scalar : {Value(7), Value("just text"), Value(ValueVector()), Value(-0.0)}) {
        EXPECT_EQ(PlistReader::parse(PlistWriter::write(scalar), "scalar"), scalar) << scalar.asString();
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST(PlistWriterTest, FloatsReadBackAsDoublesOfTheSameText)
{
    // The float must be written from its own shortest text. Widened to a double first, 0.1F would
    // come out as about 0.10000000149, and the text check would fail although the float check
    // still passed.
    const Value back = PlistReader::parse(PlistWriter::write(Value(0.1F)), "float");
    EXPECT_EQ(back.getType(), Value::Type::DOUBLE);
    EXPECT_EQ(back.asFloat(), 0.1F);
    EXPECT_EQ(back.asString(), "0.1");
}

TEST(PlistWriterTest, OutputIsDeterministic)
{
    // The keys are given as b, a, skip and come out sorted. A null in a dictionary is left out
    // with its key, while a null in an array becomes an empty string so that later items keep
    // their index.
    const Value value(ValueMap{{"b", Value(ValueVector{Value(1), Value()})}, {"a", Value(0.5)}, {"skip", Value()}});
    EXPECT_EQ(PlistWriter::write(value),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<plist version=\"1.0\">\n"
              "<dict>\n"
              "\t<key>a</key>\n"
              "\t<real>0.5</real>\n"
              "\t<key>b</key>\n"
              "\t<array>\n"
              "\t\t<integer>1</integer>\n"
              "\t\t<string/>\n"
              "\t</array>\n"
              "</dict>\n"
              "</plist>\n");
    EXPECT_EQ(PlistWriter::write(sample()), PlistWriter::write(Value(sample().asValueMap())));
}

TEST(PlistWriterTest, NullAndNonFiniteValues)
{
    EXPECT_TRUE(PlistReader::parse(PlistWriter::write(Value()), "null").isNull());
    const Value nan = PlistReader::parse(PlistWriter::write(Value(std::numeric_limits<double>::quiet_NaN())), "nan");
    // NaN never equals itself, so this can't be compared as the infinity below is.
    EXPECT_TRUE(std::isnan(nan.asDouble()));
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PlistReader::parse(PlistWriter::write(Value(-inf)), "inf"), Value(-inf));
}

TEST(PlistWriterTest, WritesFilesThatFilesReadBack)
{
    test::HeadlessApp app;
    // The file is written by a relative name, so the writable folder has to be a search path
    // before Files can find it again.
    Files::getInstance()->setSearchPaths({app.writableDir()});
    ASSERT_TRUE(PlistWriter::writeToFile(sample(), "Config/sample.plist"));
    EXPECT_EQ(Value(Files::getInstance()->readValueMap("Config/sample.plist")), sample());
}

}  // namespace
}  // namespace keel
