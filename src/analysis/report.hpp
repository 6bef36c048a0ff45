#pragma once
// The outcome of the last analysis of a document's pages.

namespace brisnel::analysis {

struct Report {};

}  // namespace brisnel::analysis
