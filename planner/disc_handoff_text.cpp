#include "planner/disc_handoff_text.h"

#include "engine/encoder_args.h"
#include "engine/shown_name.h"
#include "planner/command.h"

namespace vantrel::plan {

std::string DiscHandoffScript(const TDiscHandoff& handoff) {
    std::string text = "#!/bin/sh\n# The disc's encodes, authoring and image, to run in order.\n";
    for (const std::string& note : handoff.Notes) {
        text += "# Note: " + OneLine(note) + "\n";
    }
    for (const TDiscStep& step : handoff.Commands) {
        if (!step.WriteFile.empty()) {
            // The quoted delimiter keeps the shell from expanding the text.
            text += "cat > " + ShellArgument(step.WriteFile) + " <<'VANTREL_END'\n" +
                    step.WriteText + "VANTREL_END\n";
        }
        text += ShellCommand(step.Args);
        if (!step.Input.empty()) {
            text += " < " + ShellArgument(step.Input);
        }
        if (!step.Output.empty()) {
            text += " > " + ShellArgument(step.Output);
        }
        text += "\n";
    }
    return text;
}

} // namespace vantrel::plan
