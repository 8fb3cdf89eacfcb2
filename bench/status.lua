-- wrk script: the status board of signed-in sessions, one session per thread.
--
--   wrk -tN -cN -dD -s bench/status.lua http://127.0.0.1:PORT/ -- FILE
--
-- FILE holds one line per thread, "zwsid=…": a session on the status board
-- (TfrmStatus). Each thread GETs "/" again and again; every answer must be
-- the board (the grid GrdStatus). Any other answer is a failure.
-- done() prints
--   RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>

package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
local pageform = require("pageform")

local threads = {}
function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

local cookie = nil
failures = 0
bodyBytes = 0
responses = 0

function init(args)
   cookie = pageform.readSessionLine(args[1], id + 1, "^(zwsid=%x+)$")
   if not cookie then
      failures = failures + 1
      wrk.thread:stop()
   end
end

function request()
   return wrk.format("GET", "/", {["Cookie"] = cookie})
end

function response(status, headers, body)
   responses = responses + 1
   bodyBytes = bodyBytes + #body
   if status ~= 200 or not body:find('id="GrdStatus"', 1, true) then
      failures = failures + 1
   end
end

function done(summary, latency, requests)
   local seconds = summary.duration / 1e6
   local fails, bytes, answers = 0, 0, 0
   for _, t in ipairs(threads) do
      fails = fails + t:get("failures")
      bytes = bytes + t:get("bodyBytes")
      answers = answers + t:get("responses")
   end
   fails = fails + summary.errors.timeout + summary.errors.status
   print(string.format("RESULT %.1f %.2f %.2f %d %d %d", summary.requests / seconds, latency:percentile(50) / 1000,
      latency:percentile(99) / 1000, fails, summary.requests, answers > 0 and math.floor(bytes / answers) or 0))
end
