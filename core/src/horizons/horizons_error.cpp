#include "horizons/horizons_error.hpp"

namespace vantorel {

std::string HorizonsError::display() const {
    if (const auto* e = std::get_if<Http>(&value))
        return "HTTP request failed: " + e->error.message;
    if (const auto* e = std::get_if<Parse>(&value)) {
        return "Failed to parse Horizons response: " + e->text;
    }
    return "Horizons API returned an error: " + std::get<Api>(value).text;
}

}  // namespace vantorel
