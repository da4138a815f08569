/*
 * Turns an error into one line of text; only the Http kind reads http_error, while the other two
 * print text.
 */
#include "horizons/horizons_error.hpp"

namespace vantorel {

std::string HorizonsError::display() const {
    switch (kind) {
        case Kind::Http:
            return "HTTP request failed: " + http_error.display();
        case Kind::Parse:
            return "Failed to parse Horizons response: " + text;
        case Kind::Api:
            break;
    }
    return "Horizons API returned an error: " + text;
}

}  // namespace vantorel
