#pragma once
// Reads the DSN Now feed document into a DsnStatus in one forward pass over the XML reader.
#include <string_view>

#include "common/result.hpp"
#include "dsn/attribute_map.hpp"
#include "dsn/dsn_error.hpp"
#include "missions/live_records.hpp"
#include "xml/reader.hpp"

namespace vantorel {

inline constexpr std::string_view kDsnStatusTooLarge = "DSN status exceeds size limit";

// xml: valid UTF-8. The failures are a reader error and a text without any element, both as
// DsnError::Parse("XML parse error: ..."), and a status that would pass dsn::kStatusLimit
// (status_size.hpp), as DsnError::Parse(kDsnStatusTooLarge); nothing parsed before it is
// returned.
Result<DsnStatus, DsnError> parse_dsn_xml(std::string_view xml);

// The attributes of a start or empty-element tag: malformed ones and values that cannot be
// unescaped are left out; of two with the same name the first counts.
AttributeMap collect_attributes(const xml::Event& element);

// The same into a map that is cleared first; scratch is working space for unescaping.
void collect_attributes_into(const xml::Event& element, AttributeMap& map, std::string& scratch);

}  // namespace vantorel
