// Property lists of every element type and nesting, and hostile input: whatever the bytes,
// the reader returns a value or null with one log line naming the source, and never crashes.
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <pthread.h>

#include "core/Log.h"
#include "io/PlistReader.h"

namespace keel {
namespace {

// The text around the body has a fixed length: 39 bytes for the declaration line and 22 for the
// opening tag, so the body always starts at byte 61. The UnclosedDict case below cuts at byte 80
// and relies on this.
std::string plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n";
}

// Opens the file in binary mode so that line ends and non-ASCII bytes reach the reader unchanged.
// The open is not checked: a missing fixture gives an empty string, which the reader turns into
// null, so the caller's first assertion on the parsed value fails instead.
std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(HALYARD_TEST_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(PlistReaderTest, ReadsEveryElementType)
{
    // The capture has to exist before the parse, or lines logged during it would be missed. The
    // check at the end that it is empty makes even a harmless warning about a valid list a
    // failure.
    LogCapture log;
    const Value root = PlistReader::parse(fixture("plist/AllTypes.plist"), "AllTypes.plist");
    ASSERT_EQ(root.getType(), Value::Type::MAP);
    EXPECT_EQ(root["Name"].asString(), "Gun tower & <friends> \"one\" 'two' AB\xE2\x82\xAC");
    EXPECT_EQ(root["Cdata"].asString(), "<raw> & text");
    // The type is checked as well as the number, because asInt also converts: Range holds the
    // double 12.9 and still answers asInt with 12, cut towards zero rather than rounded to 13.
    EXPECT_EQ(root["Health"].getType(), Value::Type::INTEGER);
    EXPECT_EQ(root["Health"].asInt(), 20);
    EXPECT_EQ(root["Negative"].asInt(), -35);
    EXPECT_EQ(root["Range"].getType(), Value::Type::DOUBLE);
    EXPECT_DOUBLE_EQ(root["Range"].asDouble(), 12.9);
    EXPECT_EQ(root["Range"].asInt(), 12);
    EXPECT_DOUBLE_EQ(root["Tiny"].asDouble(), -0.0025);
    EXPECT_EQ(root["On"], Value(true));
    EXPECT_EQ(root["Off"], Value(false));
    // A date has no value type of its own here: its text is kept as a string, just as the decoded
    // bytes of a data element are.
    EXPECT_EQ(root["Made"].asString(), "2026-12-23T01:57:00Z");
    EXPECT_EQ(root["Blob"].asString(), "Hello, world");
    EXPECT_EQ(root["Empty"], Value(""));
    EXPECT_EQ(root["EmptyShort"], Value(""));
    EXPECT_EQ(root["EmptyList"], Value(ValueVector()));
    EXPECT_EQ(root["EmptyDict"], Value(ValueMap()));
    // This reference points into root, so it is valid only while root lives and is not changed.
    const ValueVector& paths = root["ArrPath"].asValueVector();
    ASSERT_EQ(paths.size(), 2U);
    ASSERT_EQ(paths[0].asValueVector().size(), 2U);
    EXPECT_EQ(paths[0].asValueVector()[0]["X"].asInt(), 12);
    EXPECT_EQ(paths[0].asValueVector()[0]["Y"].asFloat(), 4.0F);
    EXPECT_FLOAT_EQ(paths[0].asValueVector()[1]["X"].asFloat(), 30.5F);
    EXPECT_EQ(paths[0].asValueVector()[1]["Y"].asInt(), 0);  // missing → 0
    EXPECT_TRUE(paths[1].asValueVector().empty());
    EXPECT_TRUE(log.lines().empty());
}

// One element and the value it must give. The element is wrapped by plist() in the test body, so
// it must be exactly one root value. The name becomes part of the test's name, so it has to be
// unique within the table and made of letters and digits.
struct ScalarCase {
    const char* name;
    const char* element;
    Value expected;
};

class PlistScalarTest : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(PlistScalarTest, ReadsScalar)
{
    LogCapture log;
    const Value root = PlistReader::parse(plist(GetParam().element), "scalar");
    // On a mismatch the parsed value is printed as text, since the bare comparison may not show
    // what was read. A null here usually means the element was refused, and the log check below
    // then fails too.
    EXPECT_EQ(root, GetParam().expected) << root.asString();
    EXPECT_TRUE(log.lines().empty());
}

// Integers outside 64 bits are clamped, not refused: the 24-digit number becomes
// 9223372036854775807. Unpadded base64 is accepted when the digits left over still fill whole
// bytes: YWI is 18 bits, giving "ab" and two spare bits. AP8A decodes to 00 FF 00, so its expected
// string is built with an explicit length of 3; a plain literal would end at the first nul. Text
// from several pieces is joined in order, so comments vanish while the spaces on both sides of
// them stay.
INSTANTIATE_TEST_SUITE_P(
    Elements, PlistScalarTest,
    ::testing::Values(
        ScalarCase{"Integer", "<integer>42</integer>", Value(42)},
        ScalarCase{"IntegerWithSpaces", "<integer>\n  7 \n</integer>", Value(7)},
        ScalarCase{"IntegerPlus", "<integer>+5</integer>", Value(5)},
        ScalarCase{"IntegerMax", "<integer>9223372036854775807</integer>", Value(std::numeric_limits<int64_t>::max())},
        ScalarCase{"IntegerMin", "<integer>-9223372036854775808</integer>", Value(std::numeric_limits<int64_t>::min())},
        ScalarCase{"IntegerOverflowSaturates", "<integer>123456789012345678901234</integer>",
                   Value(std::numeric_limits<int64_t>::max())},
        ScalarCase{"IntegerUnderflowSaturates", "<integer>-123456789012345678901234</integer>",
                   Value(std::numeric_limits<int64_t>::min())},
        ScalarCase{"Real", "<real>-0.5</real>", Value(-0.5)},
        ScalarCase{"RealExponent", "<real>1e3</real>", Value(1000.0)},
        ScalarCase{"RealWhole", "<real>3</real>", Value(3.0)},
        ScalarCase{"RealInfinity", "<real>-inf</real>", Value(-std::numeric_limits<double>::infinity())},
        ScalarCase{"TrueLong", "<true></true>", Value(true)}, ScalarCase{"FalseShort", "<false />", Value(false)},
        ScalarCase{"StringKeepsSpaces", "<string>  a b  </string>", Value("  a b  ")},
        ScalarCase{"StringOfSpacesOnly", "<string> \n\t </string>", Value(" \n\t ")},
        ScalarCase{"StringKeepsLineEndsAsWritten", "<string>a\r\nb\rc</string>", Value("a\r\nb\rc")},
        ScalarCase{"StringKeepsBytesAsWritten", "<string>caf\xE9 \xFF\xC3(</string>", Value("caf\xE9 \xFF\xC3(")},
        ScalarCase{"StringCdataBesideText", "<string><![CDATA[a]]>b<![CDATA[]]><![CDATA[&]]></string>", Value("ab&")},
        ScalarCase{"KeyOfSpacesWithEntity", "<dict><key> &amp; </key><true/></dict>",
                   Value(ValueMap{{" & ", Value(true)}})},
        ScalarCase{"StringCommentInside", "<string>a<!-- gone -->b</string>", Value("ab")},
        // White space beside a comment or a CDATA section is text too.
        ScalarCase{"StringSpacesBesideCdata", "<string> <![CDATA[a]]> </string>", Value(" a ")},
        ScalarCase{"StringSpacesBesideMarkup", "<string> <!-- c --> <![CDATA[a]]> <!-- d --> </string>",
                   Value("  a  ")},
        ScalarCase{"KeyOfSpacesAroundAComment", "<dict><key> <!-- c --> </key><true/></dict>",
                   Value(ValueMap{{"  ", Value(true)}})},
        ScalarCase{"CommentsBetweenKeyAndValue", "<dict><!-- a --><key>k</key> <!-- b --> <true/><!-- c --></dict>",
                   Value(ValueMap{{"k", Value(true)}})},
        ScalarCase{"StringCdataKeepsEntitiesRaw", "<string><![CDATA[&lt;]]>&lt;</string>", Value("&lt;<")},
        ScalarCase{"StringNumericReferences", "<string>&#10;&#x1F600;&#9;&#13;</string>",
                   Value("\n\xF0\x9F\x98\x80\t\r")},
        ScalarCase{"StringSingleQuotedAttribute", "<string id='x'>v</string>", Value("v")},
        ScalarCase{"DataEmpty", "<data></data>", Value("")},
        ScalarCase{"DataUnpadded", "<data>YWI</data>", Value("ab")},
        ScalarCase{"DataBinary", "<data>AP8A</data>", Value(std::string("\0\xFF\0", 3))},
        ScalarCase{"DuplicateKeyLaterWins",
                   "<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>",
                   Value(ValueMap{{"a", Value(2)}})},
        ScalarCase{"EmptyKey", "<dict><key/><true/></dict>", Value(ValueMap{{"", Value(true)}})},
        ScalarCase{"CommentsBetweenEntries",
                   "<array><!-- one --><integer>1</integer>\n<!-- two --><integer>2</integer></array>",
                   Value(ValueVector{Value(1), Value(2)})}),
    [](const ::testing::TestParamInfo<ScalarCase>& p) { return std::string(p.param.name); });

// Unlike ScalarCase, this holds the whole document, because the cases are about what stands before
// and after the root, which plist() would fix.
struct DocumentCase {
    const char* name;
    std::string bytes;
    Value expected;
};

class PlistDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

// Everything around the root must be passed over without changing the value and without a log
// line.
TEST_P(PlistDocumentTest, ReadsWhatSurroundsTheRoot)
{
    LogCapture log;
    const Value root = PlistReader::parse(GetParam().bytes, "document");
    EXPECT_EQ(root, GetParam().expected) << root.asString();
    EXPECT_TRUE(log.lines().empty());
}

// In the DOCTYPE case a ">" stands inside quotes and inside the brackets. A reader that ended the
// declaration at the first ">" would take the rest of it for text before the root, which
// PlistMalformedTest expects to be refused.
INSTANTIATE_TEST_SUITE_P(
    Documents, PlistDocumentTest,
    ::testing::Values(
        DocumentCase{"ByteOrderMark", "\xEF\xBB\xBF<plist><string>a</string></plist>", Value("a")},
        // The declared encoding is not acted on: the bytes are read as UTF-8, as written.
        DocumentCase{"DeclaredEncodingIgnored",
                     "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xE9</string></plist>",
                     Value("caf\xE9")},
        DocumentCase{"DoctypeWithInternalSubsetSkipped",
                     "<!DOCTYPE plist [<!ENTITY x \"y\"> <!ATTLIST plist v CDATA '>'>]>\n<plist><true/></plist>",
                     Value(true)},
        DocumentCase{"MarkupAroundTheRoot",
                     "\n<?a b?><!-- c -->\n<plist>\n<!-- d --><true/><!-- e -->\n</plist>\n<!-- f --><?g?>\n\n",
                     Value(true)}),
    [](const ::testing::TestParamInfo<DocumentCase>& p) { return std::string(p.param.name); });

// Kept out of the scalar table because NaN is not equal to itself, so comparing with an expected
// value would fail even on a correct read. Casting NaN to an integer is undefined in C++, so the 0
// from asInt has to come from a deliberate check, not from a plain cast.
TEST(PlistReaderTest, RealNanIsKeptAsNan)
{
    const Value root = PlistReader::parse(plist("<real>nan</real>"), "nan");
    EXPECT_TRUE(std::isnan(root.asDouble()));
    EXPECT_EQ(root.asInt(), 0);
}

// Null is also what a refused document gives, so the return value alone can't tell an empty list
// from a bad one. The empty log is what separates them.
TEST(PlistReaderTest, EmptyPlistIsNullWithoutComplaint)
{
    LogCapture log;
    EXPECT_TRUE(PlistReader::parse("<plist version=\"1.0\"/>", "short").isNull());
    EXPECT_TRUE(PlistReader::parse("<plist>\n</plist>", "long").isNull());
    EXPECT_TRUE(log.lines().empty());
}

// Builds a valid list of the given number of containers around the integer 7: even levels, counted
// from 0, are arrays and odd ones are dictionaries with the single key "k". The closing tags run
// from the innermost level outwards, so depth 3 opens array, dict, array and closes array, dict,
// array. Both strings grow only at the end, which keeps a million levels quick to build.
std::string nested(int depth)
{
    std::string open;
    std::string close;
    for (int i = depth - 1; i >= 0; --i) {
        close += i % 2 == 0 ? "</array>" : "</dict>";
    }
    for (int i = 0; i < depth; ++i) {
        open += i % 2 == 0 ? "<array>" : "<dict><key>k</key>";
    }
    return plist(open + "<integer>7</integer>" + close);
}

// Exactly MAX_DEPTH containers are still accepted, and the integer inside the last one doesn't
// count as a further level. The walk follows the same even and odd pattern as nested(), so a level
// that was lost or swapped fails with its number.
TEST(PlistReaderTest, ReadsDeepNestingUpToTheCap)
{
    const Value root = PlistReader::parse(nested(PlistReader::MAX_DEPTH), "deep");
    const Value* v = &root;
    // Moves a pointer down the tree instead of copying, as a copy at each step would duplicate
    // everything below it. The ASSERT comes first so that a wrong type stops the test before the
    // value is used as an array or a map.
    for (int i = 0; i < PlistReader::MAX_DEPTH; ++i) {
        ASSERT_EQ(v->getType(), i % 2 == 0 ? Value::Type::VECTOR : Value::Type::MAP) << "level " << i;
        v = i % 2 == 0 ? &v->asValueVector().at(0) : &(*v)["k"];
    }
    EXPECT_EQ(*v, Value(7));
}

TEST(PlistReaderTest, RefusesNestingBeyondTheCap)
{
    // MAX_DEPTH + 1 is the first depth refused and, with the test above, pins the limit from both
    // sides. The second depth checks that far deeper input ends in the same way. A new capture for
    // each depth keeps the count of 1 from adding up over the loop.
    for (const int depth : {PlistReader::MAX_DEPTH + 1, 100000}) {
        LogCapture log;
        EXPECT_TRUE(PlistReader::parse(nested(depth), "too-deep.plist").isNull());
        EXPECT_EQ(log.count("too-deep.plist"), 1U);
        EXPECT_TRUE(log.contains("nested too deeply"));
    }
}

// Runs the call on a thread with a 1 MiB stack: a reader that recursed once per level of the
// input would need many times that for a million levels.
void onSmallStack(const std::function<void()>& call)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    // 1U << 20U is 1048576 bytes, the 1 MiB promised above. If the size were refused, the default
    // stack would be used and the test would prove little, so this is asserted.
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, 1U << 20U), 0);
    pthread_t thread;
    // pthread_create takes only a non-const void pointer, hence the cast. The function itself
    // isn't changed: the thread casts back to the same type and calls it. No copy is made, so the
    // caller's object must live until the thread has ended.
    auto* target = const_cast<std::function<void()>*>(&call);
    ASSERT_EQ(pthread_create(
                  &thread, &attributes,
                  [](void* f) -> void* {
                      (*static_cast<std::function<void()>*>(f))();
                      return nullptr;
                  },
                  target),
              0);
    // Waiting here keeps the call, and all it captured by reference, alive while the thread uses
    // it. It also makes what the thread wrote visible to the caller, which reads the result
    // straight afterwards.
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
    pthread_attr_destroy(&attributes);
}

TEST(PlistReaderTest, AMillionLevelsAreRefusedWithoutDeepRecursion)
{
    const int levels = 1000000;
    std::string opens;
    std::string closes;
    std::string arrays;
    for (int i = 0; i < levels; ++i) {
        opens += "<a>";
        closes += "</a>";
        arrays += "<array>";
    }
    // The expected reasons also fix which fault is reported when a document has several. A million
    // arrays that are never closed break the depth cap too, yet the closing plist tag that doesn't
    // match is what gets logged. Only containers that are properly closed are reported as nested
    // too deeply, and elements within a string are reported for being there, however deep they go.
    const struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"containers", nested(levels), "nested too deeply"},
        {"containers never closed", plist(arrays), "mismatched closing tag"},
        {"elements inside a string", plist("<string>" + opens + closes + "</string>"), "an element inside text"},
        {"elements never closed", plist(opens), "mismatched closing tag"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // Starts as a value that isn't null, so the null check below can pass only if the call
        // really ran on the other thread and stored its result.
        Value root(1);
        onSmallStack([&] { root = PlistReader::parse(c.bytes, "deep.plist"); });
        EXPECT_TRUE(root.isNull());
        EXPECT_EQ(log.count("deep.plist"), 1U);
        EXPECT_TRUE(log.contains(c.reason)) << log.lines().front();
    }
}

// The bytes are a std::string rather than a C string because some cases contain nul bytes, which
// would end a C string early.
struct BadCase {
    const char* name;
    std::string bytes;
};

class PlistMalformedTest : public ::testing::TestWithParam<BadCase> {};

// The two counts work together: there is exactly one line in all, and that line names the source.
// A reader that logged again while backing out of nested elements, or left out the file name,
// would fail.
TEST_P(PlistMalformedTest, GivesNullAndOneLogLineNamingTheSource)
{
    LogCapture log;
    const Value root = PlistReader::parse(GetParam().bytes, "Config/bad.plist");
    EXPECT_TRUE(root.isNull());
    EXPECT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.count("Config/bad.plist"), 1U);
}

// UnclosedDict keeps 80 bytes: 61 of wrapper and 19 of body, so the input ends just after the "<"
// of the integer tag. Base64LoneDigit has one digit left after "abc", which is 6 bits and can't
// make a byte. The reference 0x110000 is one past the last Unicode code point, 0x10FFFF. Several
// cases end in an empty plist, which gives null even when it is valid, so there the log line is
// what proves the refusal. Cases with nul bytes pass their length, as a plain literal would stop
// at the nul.
INSTANTIATE_TEST_SUITE_P(
    Input, PlistMalformedTest,
    ::testing::Values(
        BadCase{"Empty", ""}, BadCase{"WhiteSpaceOnly", " \n\t "}, BadCase{"PlainText", "Health = 20"},
        BadCase{"Json", "{\"Health\": 20}"}, BadCase{"BinaryPlist", std::string("bplist00\xD1\x01\x02\0\0", 13)},
        BadCase{"OtherXml", "<?xml version=\"1.0\"?><html><body/></html>"},
        BadCase{"Utf16", std::string("\xFF\xFE<\0p\0", 6)},
        BadCase{"ProcessingInstructionOnly", "<?xml version=\"1.0\"?>"},
        BadCase{"UnclosedDict", plist("<dict><key>a</key><integer>1</integer>").substr(0, 80)},
        BadCase{"KeyWithoutValue", plist("<dict><key>a</key></dict>")},
        BadCase{"ValueWithoutKey", plist("<dict><integer>1</integer></dict>")},
        BadCase{"KeyOutsideDict", plist("<array><key>a</key></array>")},
        BadCase{"MismatchedClose", plist("<array></dict>")},
        BadCase{"MismatchedTextClose", plist("<string>a</integer>")},
        BadCase{"IntegerNotANumber", plist("<integer>abc</integer>")}, BadCase{"IntegerEmpty", plist("<integer/>")},
        BadCase{"IntegerReal", plist("<integer>1.5</integer>")},
        BadCase{"IntegerHex", plist("<integer>0x10</integer>")}, BadCase{"RealWithTail", plist("<real>1.5x</real>")},
        BadCase{"RealEmpty", plist("<real></real>")}, BadCase{"BadBase64", plist("<data>SGV*bG8=</data>")},
        BadCase{"Base64AfterPadding", plist("<data>YQ==YQ==</data>")},
        BadCase{"Base64LoneDigit", plist("<data>YWJjZ</data>")}, BadCase{"UnknownElement", plist("<float>1</float>")},
        BadCase{"UnknownEntity", plist("<string>&nbsp;</string>")},
        BadCase{"UnterminatedEntity", plist("<string>&amp</string>")},
        BadCase{"NulReference", plist("<string>&#0;</string>")},
        BadCase{"ReferenceBeyondUnicode", plist("<string>&#x110000;</string>")},
        BadCase{"HugeReference", plist("<string>&#99999999999;</string>")},
        BadCase{"ControlCharacterReference", plist("<string>&#7;</string>")},
        BadCase{"RawControlCharacter", plist("<string>bell\x07</string>")},
        BadCase{"RawNulInText", plist(std::string("<string>a\0b</string>", 18))},
        BadCase{"ControlCharacterInCdata", plist("<string><![CDATA[\x01]]></string>")},
        BadCase{"SurrogateReference", plist("<string>&#xD800;</string>")},
        BadCase{"EmptyReference", plist("<string>&#;</string>")},
        BadCase{"UnterminatedComment", plist("<array><!-- never closed</array>")},
        BadCase{"UnterminatedCdata", plist("<string><![CDATA[never closed</string>")},
        BadCase{"ElementInsideString", plist("<string>a<b/>c</string>")},
        BadCase{"TextInsideBoolean", plist("<true>yes</true>")}, BadCase{"TwoRootValues", plist("<true/><false/>")},
        BadCase{"ContentAfterPlist", plist("<true/>") + "<true/>"},
        BadCase{"TextAfterPlist", plist("<true/>") + "junk"},
        BadCase{"SecondPlist", plist("<true/>") + plist("<true/>")},
        BadCase{"TwoDoctypes", "<!DOCTYPE plist><!DOCTYPE plist><plist/>"},
        BadCase{"UnterminatedDoctype", "<!DOCTYPE plist [ <!ENTITY x \"y\"> "},
        BadCase{"DoctypeDeclarationOutsideBrackets", "<!DOCTYPE plist <!ENTITY x \"y\"> ]><plist/>"},
        BadCase{"DoctypeStrayBracket", "<!DOCTYPE plist [ <!-- ] --> ]><plist/>"},
        BadCase{"DoctypeUnclosedBracket", "<!DOCTYPE plist [ x>\n<plist/>"},
        BadCase{"DoctypeEntityIsNotExpanded",
                "<!DOCTYPE plist [<!ENTITY x \"boom\">]><plist><string>&x;</string></plist>"},
        BadCase{"UnquotedAttribute", "<plist version=1.0><true/></plist>"},
        BadCase{"AttributeWithoutValue", "<plist version><true/></plist>"},
        BadCase{"LessThanInAttribute", "<plist version=\"<\"><true/></plist>"},
        BadCase{"AttributeOnClosingTag", "<plist><true/></plist x=\"1\">"}, BadCase{"LoneLessThan", "<"},
        BadCase{"NameMissing", "< plist/>"}, BadCase{"ClosingRoot", "</plist>"},
        BadCase{"NulBytes", std::string("<plist>\0</plist>", 16)},
        BadCase{"NulAfterPlist", plist("<true/>") + std::string("\0<true/>", 8)},
        BadCase{"TextBeforePlist", "junk<plist><true/></plist>"}, BadCase{"LetterAfterPlist", plist("<true/>") + "x"},
        BadCase{"BracketAfterPlist", "<plist/>>"}, BadCase{"TagOpenedAtTheEnd", plist("<true/>") + "<"},
        BadCase{"ByteOrderMarkTwice", "\xEF\xBB\xBF\xEF\xBB\xBF<plist/>"},
        BadCase{"TextInsidePlist", plist("<true/>x")}, BadCase{"TextInsideDict", plist("<dict>x</dict>")},
        BadCase{"TextInsideArray", plist("<array><true/>x</array>")},
        BadCase{"TextBetweenKeyAndValue", plist("<dict><key>a</key>x<true/></dict>")},
        BadCase{"CdataInsideArray", plist("<array><![CDATA[ ]]></array>")},
        BadCase{"CdataInsidePlist", plist("<![CDATA[ ]]>")}, BadCase{"CdataOutsidePlist", "<![CDATA[x]]><plist/>"},
        BadCase{"ProcessingInstructionInsideArray", plist("<array><?pi x?></array>")},
        BadCase{"ProcessingInstructionInsideString", plist("<string>a<?pi x?>b</string>")},
        BadCase{"DeclarationInsideElement", plist("<array><?xml version=\"1.0\"?></array>")},
        BadCase{"DoctypeInsideElement", plist("<array><!DOCTYPE plist></array>")},
        BadCase{"ExternalEntityIsNotFetched",
                "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><plist><string>&x;</string></plist>"},
        BadCase{"UnknownEntityInKey", plist("<dict><key>&x;</key><true/></dict>")},
        BadCase{"ElementInsideKey", plist("<dict><key>a<b/></key><true/></dict>")},
        BadCase{"LessThanInAttributeOfAValue", plist("<string id=\"<\">a</string>")},
        BadCase{"AttributesWithoutSpace", "<plist a=\"1\"b=\"2\"><true/></plist>"},
        BadCase{"UnterminatedProcessingInstruction", "<?xml version=\"1.0\"<plist/>"}),
    [](const ::testing::TestParamInfo<BadCase>& p) { return std::string(p.param.name); });

// Cuts the fixture at each byte up to the end of its root, so the input stops inside every kind of
// token the fixture has: tags, names, text and references. Each cut must be refused; no partly
// read list may come back.
TEST(PlistReaderTest, EveryTruncationOfAValidListIsRefused)
{
    const std::string whole = fixture("plist/AllTypes.plist");
    ASSERT_FALSE(PlistReader::parse(whole, "whole").isNull());
    // The 8 is the length of the closing tag, so complete is the first length that holds the whole
    // root. The loop stays below it, because from there on only what follows the root is missing
    // and the list is valid. The longest prefix tried lacks just the final ">".
    const size_t complete = whole.rfind("</plist>") + 8;
    for (size_t length = 0; length < complete; ++length) {
        LogCapture log;
        // Passes the pointer and a length, so the buffer goes on after the cut and a read beyond
        // the length would find the rest of a valid list. The checks are ASSERTs so that a fault
        // stops at the first bad length instead of being reported for each one.
        const Value root = PlistReader::parse(whole.data(), length, "cut.plist");
        ASSERT_TRUE(root.isNull()) << "prefix of " << length << " bytes";
        ASSERT_EQ(log.count("cut.plist"), 1U) << "prefix of " << length << " bytes";
    }
}

TEST(PlistReaderTest, NeverReadsPastTheGivenBytes)
{
    // The buffer holds more than the size says: the tail must not be seen.
    const std::string text = plist("<string>abc</string>") + "<true/>";
    // The 7 is the length of the extra "<true/>". A second element after the root makes a document
    // malformed, as ContentAfterPlist shows, so reading even part of the tail would give null
    // instead of "abc".
    const size_t size = text.size() - 7;
    const Value root = PlistReader::parse(text.data(), size, "sized");
    EXPECT_EQ(root, Value("abc"));
}

}  // namespace
}  // namespace keel
