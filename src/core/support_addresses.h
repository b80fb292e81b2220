#pragma once

namespace varnolt::core {

// Where users send a screenshot of an error report.
inline constexpr const char* kSupportAddress = "support@varnolt.com";
// The publisher's home page, opened now and then at start-up.
inline constexpr const char* kHomePageAddress = "https://www.varnolt.com/";
// The page of the publisher's other product, behind the login page's link button.
inline constexpr const char* kOtherProductAddress = "https://www.varnolt.com/tablescope/";
inline constexpr const char* kOtherProductCaption = "&TableScope - compare two Oracle schemas";

}  // namespace varnolt::core
