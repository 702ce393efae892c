/*
 * Makes bitmap-font labels in a fixed order: initialise, font, wrap width, then text. A label is
 * handed out only when the first two steps succeed.
 */
#include "Halyard/HLabel.h"

HLabel::HLabel(keel::TextHAlignment hAlignment, keel::TextVAlignment vAlignment) : keel::Label(hAlignment, vAlignment)
{}

keel::Ref<HLabel> HLabel::createWithBMFont(const std::string& text, const std::string& fontFile,
                                           const keel::TextHAlignment& hAlignment, int maxLineWidth,
                                           const keel::Vec2& imageOffset)
{
    keel::Ref<HLabel> label(new HLabel(hAlignment, keel::TextVAlignment::TOP));
    // The test stops at the first failure, so the font is not loaded into a label whose own set-up
    // failed.
    if (!label->init() || !label->setFontFile(fontFile, imageOffset)) {
        return nullptr;  // the Ref destroys the half-made label
    }
    label->setMaxLineWidth(static_cast<float>(maxLineWidth));
    label->setString(text);
    return label;
}

float HLabel::getHeight() const
{
    return getContentSize().height * getScaleY();
}
