/*
 * Turns build macros into the constants the rest of the program reads, among them the version
 * DesktopConnection reports.
 */
#include "BuildSettings.h"

namespace halyard {

const uint32_t BuildSettings::TEXTURE_KEY[4] = {HALYARD_TEXTURE_KEY_PARTS};
const char* const BuildSettings::PROMO_BASE_URL = HALYARD_PROMO_BASE_URL_TEXT;
const char* const BuildSettings::FEEDBACK_ADDRESS = HALYARD_FEEDBACK_ADDRESS_TEXT;
const char* const BuildSettings::APP_VERSION = HALYARD_APP_VERSION_TEXT;

}  // namespace halyard
