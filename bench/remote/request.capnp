# The benchmark's typical request, as Cap'n Proto sees it.
@0xb0b113ee8b6d2bc7;

using Cxx = import "/capnp/c++.capnp";
$Cxx.namespace("qkbench::capnp_req");

struct Uik {
  data1 @0 :UInt32;
  data2 @1 :UInt16;
  data3 @2 :UInt16;
  data4 @3 :UInt32;
  data5 @4 :UInt32;
}

struct Request {
  count @0 :Int32;
  flags @1 :UInt32;
  small @2 :Int16;
  big @3 :Int64;
  ratio @4 :Float64;
  enabled @5 :Bool;
  kind @6 :UInt16;
  name @7 :Text;
  uik @8 :Uik;
  payload @9 :Data;
}
