#include <gtest/gtest.h>

#include "Halyard/HLabel.h"
#include "HalyardTestContent.h"
#include "HeadlessApp.h"

namespace {

class HLabelTest : public ::testing::Test {
protected:
    void SetUp() override { halyard_test::makeContent(content, headless); }

    keel::test::HeadlessApp headless{1280, 720};
    keel::test::TempDir content;
};

TEST_F(HLabelTest, CreateWithBMFontTakesTheTextFirstAndTheFontSecond)
{
    auto label = HLabel::createWithBMFont("AB A", "fonts/font.fnt", keel::TextHAlignment::RIGHT, 0, keel::Vec2());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "AB A");
    EXPECT_EQ(label->getBMFontFilePath(), "fonts/font.fnt");
    EXPECT_EQ(label->getHorizontalAlignment(), keel::TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), keel::TextVAlignment::TOP);
    EXPECT_EQ(label->getMaxLineWidth(), 0.0F);
    EXPECT_EQ(label->getStringNumLines(), 1);
    EXPECT_FALSE(label->touchEnabled);
    label->setScaleY(2.0F);
    EXPECT_FLOAT_EQ(label->getHeight(), label->getContentSize().height * 2.0F);
}

TEST_F(HLabelTest, AMaximumLineWidthWraps)
{
    // "AB" is 16 wide; a limit of 20 puts each word on its own line.
    auto label = HLabel::createWithBMFont("AB AB AB", "fonts/font.fnt", keel::TextHAlignment::LEFT, 20, keel::Vec2());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getMaxLineWidth(), 20.0F);
    EXPECT_EQ(label->getStringNumLines(), 3);
}

TEST_F(HLabelTest, AnUnusableFontGivesNullAndALogLineNamingIt)
{
    content.write("fonts/broken.fnt", "not a font");
    for (const char* font : {"fonts/missing.fnt", "fonts/broken.fnt", ""}) {
        headless.log().clear();
        EXPECT_FALSE(HLabel::createWithBMFont("AB", font, keel::TextHAlignment::LEFT, 0, keel::Vec2())) << font;
        if (font[0] != '\0') {
            EXPECT_TRUE(headless.log().contains(font)) << font;
        }
    }
}

TEST_F(HLabelTest, TheAlignmentConstructorKeepsBothAlignments)
{
    keel::Ref<HLabel> label(new HLabel(keel::TextHAlignment::CENTER, keel::TextVAlignment::BOTTOM));
    ASSERT_TRUE(label->init());
    EXPECT_EQ(label->getHorizontalAlignment(), keel::TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), keel::TextVAlignment::BOTTOM);
}

}  // namespace
