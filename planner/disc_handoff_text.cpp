#include "planner/disc_handoff_text.h"

#include "engine/constants.h"
#include "engine/encoder_args.h"
#include "engine/shown_name.h"
#include "planner/command.h"

namespace vantrel::plan {

std::string DiscHandoffScript(const TDiscHandoff& handoff) {
    std::string text = "#!/bin/sh\n# The disc's encodes, authoring and image, to run in order.\n";
    for (const std::string& note : handoff.Notes) {
        text += "# Note: " + OneLine(note) + "\n";
    }
    // A step of the planner's own (LPCM's frame counts) needs it on the
    // PATH: say so before the first encode, not after hours of them.
    for (const TDiscStep& step : handoff.Commands) {
        if (!step.Args.empty() && step.Args.front() == PlannerProgram) {
            text += std::string("command -v ") + PlannerProgram + " >/dev/null || { echo \"" +
                    PlannerProgram + " is not on the PATH; this script runs it to set the LPCM " +
                    "frame counts: PATH=FOLDER_OF_" + PlannerProgram + ":\\$PATH sh $0\" >&2; " +
                    "exit 127; }\n";
            break;
        }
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
