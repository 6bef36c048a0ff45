#pragma once
// What the engine's process needs of its system before it reads a request.

namespace brisnel::ocr_engine {

// Makes the process ready to serve one request on its standard streams:
// single-threaded recognition, a closed reader seen as a failed write
// rather than the end of the process, and standard input and output as
// bytes. May start the program again with the same arguments.
void prepare_process(char** argv);

}  // namespace brisnel::ocr_engine
