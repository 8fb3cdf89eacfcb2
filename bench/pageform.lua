-- What the wrk scripts of bench/ share: the session lines written by a
-- sign-in run, and the form of a page as a browser would post it.
--
--   package.path = (debug.getinfo(1, "S").source:match("^@(.*/)") or "./") .. "?.lua;" .. package.path
--   local pageform = require("pageform")

local M = {}

-- The captures of pattern in line `index` of the file at path (1-based), or
-- nothing when the file or the line is missing.
function M.readSessionLine(path, index, pattern)
   local f = path and io.open(path, "r")
   if not f then return nil end
   local n = 0
   for line in f:lines() do
      n = n + 1
      if n == index then
         f:close()
         return line:match(pattern)
      end
   end
   f:close()
   return nil
end

function M.urlencode(s)
   return (s:gsub("[^%w%-%._~]", function(c) return string.format("%%%02X", string.byte(c)) end))
end

function M.unescape(s)
   return (s:gsub("&#(%d+);", function(n) return string.char(tonumber(n)) end)
            :gsub("&quot;", '"'):gsub("&lt;", "<"):gsub("&gt;", ">"):gsub("&amp;", "&"))
end

function M.attr(tag, name)
   local v = tag:match("%s" .. name .. '="([^"]*)"')
   return v and M.unescape(v)
end

-- The fields a browser would post for the form of a page, in page order.
function M.readForm(body)
   local out = {}
   for tag in body:gmatch("<input[^>]*>") do
      local name, kind = M.attr(tag, "name"), M.attr(tag, "type") or "text"
      local skip = not name or name == "__serial" or name == "__csrf" or name == "__event"
         or kind == "file" or kind == "submit" or tag:find("%sdisabled")
      if not skip and (kind ~= "checkbox" and kind ~= "radio" or tag:find("%schecked")) then
         table.insert(out, { name, M.attr(tag, "value") or "" })
      end
   end
   for open, options in body:gmatch("<select([^>]*)>(.-)</select>") do
      local name = M.attr(open, "name")
      local chosen = nil
      for opt in options:gmatch("<option[^>]*>") do
         if opt:find("%sselected") then chosen = M.attr(opt, "value") end
      end
      if name and chosen then table.insert(out, { name, chosen }) end
   end
   for open, text in body:gmatch("<textarea([^>]*)>(.-)</textarea>") do
      local name = M.attr(open, "name")
      if name then table.insert(out, { name, M.unescape(text) }) end
   end
   return out
end

return M
