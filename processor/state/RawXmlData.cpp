/*
 * Turns a preset name into a resource identifier, then searches the embedded resource list for an
 * exact match and exposes its bytes without copying them.
 */
#include "processor/state/RawXmlData.h"

#include "BinaryData.h"

#include <algorithm>
#include <cctype>
#include <iostream>

namespace
{
std::string toResourceName (std::string name)
{
    // Removal comes before the digit test, since it can bring a digit to the front: "-80's Lead,
    // Wide" becomes "80s Lead Wide", then "80s_Lead_Wide", and finally "_80s_Lead_Wide".
    name.erase (std::remove_if (name.begin(), name.end(),
                                [] (char c) { return c == '&' || c == '"' || c == '-' || c == '\'' || c == ','; }),
                name.end());
    std::replace (name.begin(), name.end(), ' ', '_');

    // The cast matters because isdigit is undefined for negative char values.
    if (! name.empty() && std::isdigit (static_cast<unsigned char> (name.front())))
        name.insert (name.begin(), '_');

    return name;
}
} // namespace

RawXmlData::RawXmlData (std::string presetName)
{
    presetName = toResourceName (std::move (presetName));
    const auto identifier = presetName + "_xml";

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        if (identifier == BinaryData::namedResourceList[i])
        {
            data = BinaryData::getNamedResource (BinaryData::namedResourceList[i], size);
            if (data != nullptr)
                return;
            // Restores the not-found state, whatever the lookup wrote to size.
            size = 0;
            break;
        }
    }

    std::cout << "Error, can't get file - " << presetName << std::endl;
}
