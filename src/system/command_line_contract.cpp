// What a platform that builds the command-line programs must provide besides what
// platform_contract.cpp asks for: the build links this against each such platform, so that
// one that lacks a function fails to link here, with the linker naming the function and the
// line below that asks for it.

#include "contract.h"
#include "system.h"

int main() {
    using namespace orbits;
    Require(&ReaderIsGone);         // a write failed for want of a reader
    Require(&EndForGoneReader);     // end as the system ends such a program
    Require(&IsTerminal);           // is a standard stream a terminal
    Require(&SystemName);           // the system's name, for the help
    Require(&HowGoneReaderEnds);    // the status EndForGoneReader gives, for the help
    Require(&SystemErrorText);      // the system's words for an I/O error code
    Require(&ProcessorsAvailable);  // how many threads the trace may use
    Require(&BlankOnInterrupt);     // Ctrl+C blanks the progress line
    Require(&StandardStreamAt);     // the picture is not where the trace goes
    Require(&StartReplacing);       // a picture written beside the file it replaces
    Require(&FinishReplacing);      // ... renamed over it once whole
    Require(&AbandonReplacing);     // ... or removed, leaving the old file
}
