#pragma once
// The JSON Schema of a dump (schema/quest.schema.json), built into the tool.

#include <string_view>

namespace orba::tool {

std::string_view QuestSchemaText();

}  // namespace orba::tool
