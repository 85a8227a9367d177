/*
 * Turns a failed block bounds check into an exception.
 */
#include "quest/QuestImage.h"

#include <stdexcept>
#include <string>

namespace orba {

// ReadU16 at offset 26639 ends here, as only one byte remains.
void ThrowOutsideBlock(std::size_t offset, std::size_t length) {
  throw std::out_of_range("quest image access of " + std::to_string(length) + " bytes at offset " +
                          std::to_string(offset) + " leaves the block");
}

}  // namespace orba
