/*
 * Builds a page whose script queues events and hands them to a polling client, and reads back what
 * the page posted. An event goes from raiseWebkitEvent into the queue, out through the two getter
 * functions, and its result returns through recordCallback as a POST. The bank's own request
 * record is the only store on this side, so callbacks() just filters it.
 */
#include "tools/testbank/server/BridgeTestPage.h"

#include "tools/testbank/server/TestBank.h"

namespace testbank {

// This page lies in the folder bridge itself, so the plain "callback" resolves to bridge/callback.
std::string BridgeTestPage::html()
{
    return html("桥接测试页 bridge test page", "callback");
}

std::string BridgeTestPage::html(const std::string& heading, const std::string& callbackUrl)
{
    // A bare event stays at the head until getWebkitEvent takes it, so it holds back all events
    // behind it. raiseWebkitEvents raises the first at once: for n = 3 the names run from "event
    // 1" to "event 3". latencyMs is -1 until an event has been taken. Heading and callbackUrl are
    // spliced in unescaped, so neither may hold markup or quotes.
    return R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bridge</title>
<style>body{margin:0;font:16px sans-serif;background:#e8f0ff}h1{margin:8px;font-size:20px;color:#123}
#log{margin:8px;color:#345}</style>
<script>
var webkitQueue = [];
var webkitCounts = {code: 0, event: 0};
var lastRaisedAt = -1;
function raiseWebkitEvent(code, name, bare) {
  webkitQueue.push({code: String(code), name: name === undefined ? "" : String(name), bare: !!bare,
                    raisedAt: performance.now()});
  return webkitQueue.length;
}
function raiseWebkitEvents(n, ms, code) {
  var left = n;
  var tick = function() {
    if (left-- <= 0) return;
    raiseWebkitEvent(code, "event " + (n - left), false);
    setTimeout(tick, ms);
  };
  tick();
  return n;
}
function getWebkitEventCode() {
  webkitCounts.code++;
  if (!webkitQueue.length) return "0";
  var e = webkitQueue[0];
  if (e.bare) return e.code;
  webkitQueue.shift();
  lastRaisedAt = e.raisedAt;
  return JSON.stringify({code: e.code, name: e.name});
}
function getWebkitEvent() {
  webkitCounts.event++;
  if (!webkitQueue.length || !webkitQueue[0].bare) return "";
  var e = webkitQueue.shift();
  lastRaisedAt = e.raisedAt;
  return e.name;
}
function webkitCallCounts() { return JSON.stringify(webkitCounts); }
function recordCallback() {
  var body = JSON.stringify({args: Array.prototype.slice.call(arguments),
                             latencyMs: lastRaisedAt < 0 ? -1 : performance.now() - lastRaisedAt});
  var x = new XMLHttpRequest();
  x.open("POST", ")HTML" + callbackUrl + R"HTML(");
  x.setRequestHeader("Content-Type", "application/json;charset=UTF-8");
  x.send(body);
  document.getElementById("log").textContent = "callbacks: " + (++recordCallback.count);
  return "posted";
}
recordCallback.count = 0;
</script></head>
<body><h1>)HTML" + heading + R"HTML(</h1><div id="log">callbacks: 0</div></body></html>
)HTML";
}

void BridgeTestPage::install(TestBank& bank)
{
    bank.handle(pageService, [](const RecordedRequest&) { return Reply::text(html()); });
    bank.handle(callbackService, [](const RecordedRequest&) { return Reply::text("ok", 200, "text/plain;charset=UTF-8"); });
}

std::vector<std::string> BridgeTestPage::callbacks(const TestBank& bank)
{
    // Other methods on the same path are in the record too, and only a POST carries a callback
    // body.
    std::vector<std::string> out;
    for (const RecordedRequest& r : bank.requestsFor(callbackService))
        if (r.method == "POST")
            out.push_back(r.body);
    return out;
}

}  // namespace testbank
