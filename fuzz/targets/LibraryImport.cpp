/*
 * Encodes and decodes again whatever document the input yields, so the encoder meets everything
 * the decoder accepts.
 */
#include "FuzzTarget.hpp"

#include "core/clipboard/LibraryTransferDocument.hpp"
#include "core/codable/Codable.hpp"

using namespace morvane;

// A library file chosen for import.
MORVANE_FUZZ_TARGET(library_import)
{
    try {
        const auto document = LibraryTransfer::Document::decode(input);
        LibraryTransfer::Document::decode(document.encoded());
    } catch (const DecodingError &) {
    }
}
