// Nickel-plated cross-head pan screw seen straight on, in the faceplate at z = 0.
// The head has radius 1; the square image shows HalfView either side of its centre. Declared from
// the command line:
//   SlotAngle: turn of the cross recess, degrees
//   HalfView: half the width of the image, in head radii
#version 3.7;

#ifndef (SlotAngle) #declare SlotAngle = 0; #end
#ifndef (HalfView) #declare HalfView = 1.25; #end

global_settings { assumed_gamma 1.0 max_trace_level 6 }

camera {
    orthographic
    location <0, 0, -20>
    look_at <0, 0, 0>
    right x * 2 * HalfView up y * 2 * HalfView
}

// The same studio as the levers: the key light at the upper left in front of the panel, a weak fill
// from the lower right, and a softbox for the metal to reflect.
light_source { <-450, 550, -1500> rgb 1.1 }
light_source { <600, -300, -1200> rgb 0.2 shadowless }
sphere {
    0, 4000 hollow no_image no_shadow
    pigment { gradient y color_map { [0 rgb 0.02] [0.45 rgb 0.06] [0.6 rgb 0.35] [1 rgb 0.8] } scale 8000 translate y * -4000 }
    finish { ambient 0 diffuse 0 emission 1 }
}
disc {
    <-900, 1100, -2200>, <0.45, -0.55, 0.7>, 700
    no_image no_shadow
    pigment { rgb 2.4 }
    finish { ambient 0 diffuse 0 emission 1 }
}

#declare Nickel = texture {
    pigment { rgb <0.78, 0.77, 0.76> }
    finish { ambient 0 diffuse 0.14 specular 0.7 roughness 0.01 brilliance 1.6 reflection { 0.62 metallic } metallic }
    normal { bumps 0.04 scale 0.03 }  // the plating's fine orange peel
}
// The walls of the recess, out of the light and dulled by the driver.
#declare Recess = texture {
    pigment { rgb <0.5, 0.49, 0.48> }
    finish { ambient 0 diffuse 0.2 specular 0.3 roughness 0.03 reflection { 0.12 metallic } metallic }
}

// A domed pan head with a rounded edge, a Phillips recess of two V grooves and a cone at the crossing.
#declare HeadHeight = 0.42;
#declare GrooveHalf = 0.1;   // half the width of a groove at the surface
#declare GrooveLength = 0.64;
difference {
    superellipsoid { <1, 0.35> scale <1, 1, HeadHeight> }
    #for (i, 0, 1)
        box {
            <-GrooveLength, -GrooveHalf, -GrooveHalf>, <GrooveLength, GrooveHalf, GrooveHalf>
            rotate x * 45 scale <1, 1, 1.4> translate z * -HeadHeight rotate z * (90 * i)
            texture { Recess }
        }
    #end
    cone { <0, 0, -HeadHeight - 0.01>, 0.24, <0, 0, -HeadHeight + 0.26>, 0 texture { Recess } }
    texture { Nickel }
    rotate z * SlotAngle
}
