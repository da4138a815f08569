#include "dsn/dsn_error.hpp"

namespace vantorel {

std::string DsnError::display() const {
    if (const auto* h = std::get_if<Http>(&value))
        return "HTTP request failed: " + h->error.display();
    return "Failed to parse DSN XML: " + std::get<Parse>(value).message;
}

}  // namespace vantorel
