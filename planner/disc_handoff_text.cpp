#include "planner/disc_handoff_text.h"

#include "engine/encoder_args.h"
#include "engine/shown_name.h"
#include "planner/command.h"

namespace vantrel::plan {

std::string DiscHandoffScript(const TDiscHandoff& handoff, const TDiscHandoffFiles& files) {
    std::string text = "#!/bin/sh\n# The disc's encodes, authoring and image, to run in order.\n";
    for (const std::string& note : handoff.Notes) {
        text += "# Note: " + OneLine(note) + "\n";
    }
    for (const auto& command : handoff.Commands) {
        if (command.front() == "dvdauthor") {
            // The quoted delimiter keeps the shell from expanding the XML.
            text += "cat > " + ShellArgument(files.Xml) + " <<'VANTREL_XML'\n" + handoff.Xml +
                    "VANTREL_XML\n";
        }
        text += ShellCommand(command) + "\n";
    }
    return text;
}

} // namespace vantrel::plan
