/*
 * Turns the live map settings into dialog text and writes edited text back. ShownLiveMapOptions
 * gives the text that later returns as `opened`; ApplyLiveMapOptions checks the new text first,
 * writes just the fields that differ and then calls the settings hook at most once.
 */
#include "shell/LiveMapOptions.h"

#include "live/net/LiveListener.h"
#include "loginput/FieldTable.h"
#include "shell/LiveMap.h"

namespace tolvane {

namespace {

std::string PortText(const std::optional<std::uint16_t>& port) {
  return port ? std::to_string(*port) : "off";
}

}  // namespace

LiveMapOptionsText ShownLiveMapOptions(const Session& session) {
  const LiveMapSettings s = ReadLiveMapSettings(session);
  return {s.address, PortText(s.wsjtxPort), PortText(s.adifPort), s.appendFile};
}

std::optional<std::string> ApplyLiveMapOptions(Session& session, const LiveMapOptionsText& opened,
                                               const LiveMapOptionsText& now) {
  const std::string address(TrimBlanks(now.address));
  if (const auto problem = LiveAddressProblem(address)) return "Live Map: " + *problem + ".";
  std::optional<std::uint16_t> port;
  // Both ports are parsed before the first write, so a bad second port also keeps the first from
  // being saved. The parsed number is not used: the text is what gets stored.
  for (const auto* text : {&now.wsjtxPort, &now.adifPort})
    if (!ParseLivePort(*text, port))
      return "Live Map: \"" + *text + "\" is not a port: give a number from 0 to 65535, or off.";
  const struct {
    const char* key;
    const std::string& was;
    const std::string& is;
  } fields[] = {{"Address", opened.address, now.address},
                {"WsjtxPort", opened.wsjtxPort, now.wsjtxPort},
                {"AdifPort", opened.adifPort, now.adifPort},
                {"AppendFile", opened.appendFile, now.appendFile}};
  bool changed = false;
  for (const auto& f : fields) {
    // Blanks around a value are no change: "off" against " off " writes nothing.
    if (TrimBlanks(f.was) == TrimBlanks(f.is)) continue;
    session.WriteIniString(kLiveMapSection, f.key, std::string(TrimBlanks(f.is)));
    changed = true;
  }
  // Called after the loop, so the hook finds all the new values written.
  if (changed && session.hooks.liveMapSettingsChanged) session.hooks.liveMapSettingsChanged();
  return std::nullopt;
}

}  // namespace tolvane
