-- The programs of bench/vm in Lua, the same source as the script programs
-- beside them: while loops where the script has while or for loops, locals,
-- globals, table fields for instance variables, local functions for scripts.
-- Runs under lua5.4 and under luajit -joff alike.
--
-- Usage: lua5.4 programs.lua NAME
-- Runs program NAME once and prints one line: the name, the CPU nanoseconds
-- of the run and its result (a string result as its length).

local programs = {}

-- The counter in a register-held local: the shape the interpreter's own
-- numeric_loop keeps its counter in.
function programs.numeric_loop()
  local i = 0
  while i < 10000000 do i = i + 1 end
  return i
end

function programs.string_build()
  local s = ""
  for _ = 1, 100000 do s = s .. "a" end
  return s
end

function programs.array_fill()
  local a = {}
  for i = 1, 100000 do a[i] = i - 1 end
  return a[100000]
end

function programs.local_loop()
  local i = 0
  while i < 10000000 do i = i + 1 end
  return i
end

function programs.global_loop()
  x = 0
  while x < 10000000 do x = x + 1 end
  return x
end

-- The instance whose variable x instance_loop counts in; made before the run,
-- as the script's instance is.
local instance = {x = 0}

function programs.instance_loop()
  local self = instance
  self.x = 0
  while self.x < 10000000 do self.x = self.x + 1 end
  return self.x
end

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

function programs.fib()
  return fib(25)
end

local function increment(x)
  return x + 1
end

function programs.call_loop()
  local v = 0
  local i = 0
  while i < 1000000 do
    v = increment(v)
    i = i + 1
  end
  return v
end

function programs.local_array()
  local a = {}
  local i = 0
  while i < 32000 do
    a[i] = i
    i = i + 1
  end
  return a[31999]
end

function programs.string_concat()
  local s = ""
  local i = 0
  while i < 20000 do
    s = s .. "a"
    i = i + 1
  end
  return s
end

-- The programs of CompilerPrograms.cpp.

local function next_seed(seed)
  return (seed * 75 + 74) % 65537
end

function programs.bubble_sort()
  local a = {}
  local seed = 1
  local i = 0
  while i < 900 do
    seed = next_seed(seed)
    a[i] = seed
    i = i + 1
  end
  i = 0
  while i < 899 do
    local j = 0
    while j < 899 - i do
      if a[j] > a[j + 1] then
        local t = a[j]
        a[j] = a[j + 1]
        a[j + 1] = t
      end
      j = j + 1
    end
    i = i + 1
  end
  return a[0] + a[300] * 2 + a[899] * 3
end

function programs.sieve()
  local flags = {}
  local count = 0
  local r = 0
  while r < 10 do
    local i = 0
    while i < 30000 do flags[i] = 1; i = i + 1 end
    count = 0
    i = 2
    while i < 30000 do
      if flags[i] == 1 then
        count = count + 1
        local k = i + i
        while k < 30000 do flags[k] = 0; k = k + i end
      end
      i = i + 1
    end
    r = r + 1
  end
  return count
end

function programs.grid_walk()
  local g = {}
  local i = 0
  while i < 120 do
    g[i] = {}
    local j = 0
    while j < 120 do g[i][j] = (i * 7 + j * 13) % 10; j = j + 1 end
    i = i + 1
  end
  local sum = 0
  local r = 0
  while r < 20 do
    i = 1
    while i < 119 do
      local j = 1
      while j < 119 do
        sum = sum + (g[i - 1][j] + g[i + 1][j] + g[i][j - 1] + g[i][j + 1] - g[i][j] * 3)
        j = j + 1
      end
      i = i + 1
    end
    r = r + 1
  end
  return sum
end

function programs.text_build()
  local s = ""
  local i = 0
  while i < 20000 do
    s = s .. string.char(65 + i % 26)
    i = i + 1
  end
  return #s
end

function programs.text_search()
  local text = ""
  local i = 0
  while i < 100 do text = text .. "the quick brown fox jumps over the lazy dog "; i = i + 1 end
  local n = #text
  local count = 0
  local r = 0
  while r < 50 do
    i = 1
    while i < n + 1 do
      if string.sub(text, i, i) == "o" then count = count + 1 end
      i = i + 1
    end
    r = r + 1
  end
  return count + (string.find(text, "lazy", 1, true) or 0)
end

function programs.text_split()
  local csv = ""
  local i = 0
  while i < 300 do csv = csv .. "alpha,beta,gamma,delta,"; i = i + 1 end
  local total = 0
  local r = 0
  while r < 10 do
    local list = {}
    local rest = csv
    local p = string.find(rest, ",", 1, true) or 0
    while p > 0 do
      list[#list + 1] = string.sub(rest, 1, p - 1)
      rest = string.sub(rest, p + 1)
      p = string.find(rest, ",", 1, true) or 0
    end
    i = 0
    while i < #list do
      total = total + #list[i + 1]
      i = i + 1
    end
    r = r + 1
  end
  return total
end

function programs.map_use()
  local m = {}
  local i = 0
  while i < 5000 do m["k" .. tostring(i)] = i * 2; i = i + 1 end
  local sum = 0
  local r = 0
  while r < 4 do
    i = 0
    while i < 5000 do sum = sum + m["k" .. tostring(i)]; i = i + 1 end
    r = r + 1
  end
  return sum
end

function programs.list_use()
  local l = {}
  local i = 0
  while i < 20000 do l[#l + 1] = i % 97; i = i + 1 end
  local sum = 0
  local r = 0
  while r < 5 do
    i = 0
    while i < #l do sum = sum + l[i + 1]; i = i + 1 end
    r = r + 1
  end
  return sum
end

-- The eight instances that the with-blocks visit.
local visited = {}
for k = 1, 8 do visited[k] = {x = 0, y = 0} end

local function sum_over_instances()
  total = 0
  for _, inst in ipairs(visited) do total = total + (inst.x + inst.y) end
  return total
end

function programs.with_step()
  for _, inst in ipairs(visited) do inst.x = 0; inst.y = 0 end
  local r = 0
  while r < 20000 do
    for _, inst in ipairs(visited) do
      inst.x = inst.x + 1
      inst.y = inst.y + inst.x % 3
    end
    r = r + 1
  end
  return sum_over_instances()
end

function programs.other_read()
  local other = instance
  other.x = 0
  for _, inst in ipairs(visited) do inst.x = 0; inst.y = 0 end
  local r = 0
  while r < 20000 do
    for _, inst in ipairs(visited) do
      inst.y = inst.y + other.x
      other.x = other.x + 1
    end
    r = r + 1
  end
  return sum_over_instances()
end

local function mix(a, b, c)
  return a * 2 + b - c
end

function programs.call_arguments()
  local v = 0
  local i = 0
  while i < 300000 do
    v = mix(i, v % 1000, 3)
    i = i + 1
  end
  return v
end

local function tak(x, y, z)
  if y < x then
    return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
  end
  return z
end

function programs.tak()
  return tak(22, 16, 8)
end

function programs.switch_loop()
  local a, b, c = 0, 0, 0
  local i = 0
  while i < 300000 do
    local v = i % 6
    if v == 0 then a = a + 1
    elseif v == 1 then a = a + 3
    elseif v == 2 then b = b + 1
    elseif v == 3 then b = b + a % 7
    else c = c + 1 end
    i = i + 1
  end
  return a + b * 3 + c * 7
end

function programs.state_machine()
  local state, seed, count = 0, 7, 0
  local i = 0
  while i < 200000 do
    seed = (seed * 75 + 74) % 65537
    local c = seed % 4
    if state == 0 then
      if c == 0 then state = 1 end
    elseif state == 1 then
      if c == 1 then state = 2 elseif c ~= 0 then state = 0 end
    elseif state == 2 then
      if c == 2 then count = count + 1 end
      state = 0
    end
    i = i + 1
  end
  return count * 10 + state
end

function programs.mandelbrot()
  local count = 0
  local py = 0
  while py < 60 do
    local px = 0
    while px < 100 do
      local cr = px * 0.03 - 2.0
      local ci = py * 0.04 - 1.2
      local zr, zi, k = 0, 0, 0
      while k < 60 do
        local t = zr * zr - zi * zi + cr
        zi = 2 * zr * zi + ci
        zr = t
        if zr * zr + zi * zi > 4 then
          count = count + k
          k = 1000
        end
        k = k + 1
      end
      px = px + 1
    end
    py = py + 1
  end
  return count
end

local name = arg[1]
local program = programs[name]
if program == nil then
  io.stderr:write("programs.lua: no program " .. tostring(name) .. "\n")
  os.exit(1)
end
local start = os.clock()
local result = program()
local nanoseconds = math.floor((os.clock() - start) * 1e9)
if type(result) == "string" then result = #result end
print(string.format("%s %d %.17g", name, nanoseconds, result))
